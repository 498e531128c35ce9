// EventSystem: routes the primary pointer to the UI. In the input step (before any Update) it
// hit-tests the pointer against the last drawn layout: a press goes to the topmost interactable
// element under it (hidden, zero-scale, non-interactable and fully transparent elements are
// skipped; a plain panel that catches presses blocks what is under it) and that element becomes
// the selected one until the next press; a press on nothing clears the selection, and a
// deactivated element stops being selected. Releases over the pressed element become clicks,
// fired in this component's Update. The game's own pointer input is never consumed.
#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/weak.h"

namespace Quillmoor {

class GameObject;
class InputField;
class ScrollView;
class Selectable;
struct UiFrame;

// What the pointer and keyboard did since the last frame (screen pixels, origin top left).
struct UiPointerFrame {
  bool down = false;         // went down
  bool held = false;         // is down now
  bool up = false;           // went up
  glm::vec2 position{0.0f};  // where it is now
  // Typed text: UTF-8, with U+0008 for backspace, U+007F for delete and CR or LF for Enter.
  std::string_view text;
};

struct UiHit {
  int node = -1;                     // the topmost element catching presses, -1: none
  Selectable* selectable = nullptr;  // who takes the press (interactable), or null
  ScrollView* scroll = nullptr;      // the innermost scroll view around the hit
};

// Hit test of a laid-out frame at a screen point.
UiHit HitTestUi(const UiFrame& frame, glm::vec2 screen);

class EventSystem : public Component {
 public:
  // The first enabled event system, or null.
  static EventSystem* current();

  GameObject* currentSelectedGameObject() const;
  void SetSelectedGameObject(GameObject* object);
  // The pointer was over an element that catches presses at the last input step.
  bool IsPointerOverUI() const { return pointerOverUi_; }
  // An input field has focus: the platform should deliver text input (and show a keyboard).
  bool WantsTextInput() const;
  InputField* focusedField() const;

  // Pointer travel (screen pixels) after which a press inside a scroll view becomes a drag.
  float dragThreshold = 12.0f;
  // Highlight what a mouse hovers. Off by default: a finger leaves the pointer where it
  // lifted, which would leave the last button tapped highlighted.
  bool highlightOnHover = false;

  // The input step: called by the UI system with the freshly laid-out frame.
  void ProcessInput(const UiPointerFrame& input, const UiFrame& frame);
  // Input-method text being composed for the focused field.
  void SetComposition(std::string_view utf8);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Press(glm::vec2 p, const UiFrame& frame);
  void Hold(glm::vec2 p, const UiFrame& frame);
  void Release(glm::vec2 p, const UiFrame& frame);
  void Hover(glm::vec2 p, const UiFrame& frame);
  void ApplyText(std::string_view text);
  void DropInactive();
  void EndEditing(bool submitted);

  enum class PendingKind : std::uint8_t { Click, ValueChanged, Submit, EndEdit };
  struct Pending {
    PendingKind kind;
    Weak<Selectable> target;
  };
  friend class InputField;
  void Queue(PendingKind kind, Selectable* target);
  void FocusField(InputField* field);

  Weak<GameObject> selected_;
  Weak<Selectable> pressed_;
  Weak<Selectable> hovered_;
  Weak<InputField> focused_;
  Weak<ScrollView> dragScroll_;
  bool dragging_ = false;
  glm::vec2 pressPosition_{0.0f};
  glm::vec2 lastPosition_{0.0f};
  bool pointerOverUi_ = false;
  std::vector<Pending> pending_;
  std::vector<Pending> firing_;
};

}  // namespace Quillmoor
