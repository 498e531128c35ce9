// InputField: one line of editable text. A press focuses it (and places the caret); typed
// Unicode text, input-method text and backspace (over whole characters) edit it while focused;
// a character limit caps it; a placeholder shows while it is empty. Code may read and write
// `text` at any time. onValueChanged (typed edits), onSubmit (Enter) and onEndEdit (Enter, or
// a press elsewhere) run in the event system's update, like button clicks; SetText fires
// onValueChanged at once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace Quillmoor {

class Text;

class InputField : public Selectable {
 public:
  // The text shown; the first Text among the children when left null.
  Text* textComponent = nullptr;
  // Shown while the text (and any input-method text) is empty; null: none.
  Graphic* placeholder = nullptr;
  // Characters (not bytes); 0: no limit.
  int characterLimit = 0;
  glm::vec4 caretColor{0.15f, 0.15f, 0.2f, 1.0f};
  float caretWidth = 4.0f;
  float caretBlinkRate = 0.85f;

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onSubmit;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Replaces the text (line breaks dropped, bad UTF-8 repaired, cut to the limit); the caret
  // goes to the end. Fires onValueChanged at once when the text changed.
  void SetText(std::string_view text);

  bool isFocused() const { return focused_; }
  // Focuses the field from code (as a press on it would, caret at the end) and selects it.
  void ActivateInputField();
  // Byte offset of the caret in text().
  std::size_t caretPosition() const { return caret_; }
  const std::string& composition() const { return composition_; }

  // Editing as the event system applies it while focused; called directly they fire no event.
  // Inserts at the caret as many characters as the limit allows; returns how many went in.
  std::size_t Insert(std::string_view utf8);
  void Backspace();
  void DeleteForward();
  void MoveCaret(int characters);
  void MoveCaretToEnd() { caret_ = text_.size(), Refresh(); }
  // Input-method text not yet committed, shown at the caret and not counted.
  void SetComposition(std::string_view utf8);

  Text* TextComponent() const;

 protected:
  friend class EventSystem;
  void Start() override;
  void OnPress(glm::vec2 screen) override;
  void OnDisable() override;

  void Focus();
  // Ends editing; `submitted` when Enter ended it.
  void Unfocus(bool submitted);
  void Refresh();

 private:
  std::string text_;
  std::string shown_;  // text with the composition spliced in at the caret
  std::string composition_;
  std::size_t caret_ = 0;
  bool focused_ = false;
  bool valueChangedPending_ = false;
  double focusTime_ = 0.0;
};

}  // namespace Quillmoor
