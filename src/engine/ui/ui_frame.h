// UiFrame: one layout pass over every enabled canvas: a flat list of the shown elements in
// painter's order (parents before children, siblings in order) with their screen mapping,
// group opacity and clip. Drawing walks it forwards, hit testing backwards.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_math.h"

namespace Quillmoor {

class CanvasGroup;
class GameObject;
class Graphic;
class RectTransform;
class ScrollView;
class Selectable;
class VerticalList;

struct UiNode {
  GameObject* object = nullptr;
  RectTransform* rect = nullptr;  // null: the element fills its parent
  Graphic* graphic = nullptr;     // enabled graphic, if any
  Selectable* selectable = nullptr;
  ScrollView* scroll = nullptr;
  UiAffine toScreen;  // element space (pivot origin, y up) to screen pixels
  UiRect local;       // the element's rectangle in its own space
  float alpha = 1.0f;              // product of the enclosing groups' opacity
  bool interactable = true;        // no enclosing group forbids interaction
  bool blocksRaycasts = true;      // no enclosing group lets presses through
  bool degenerate = false;         // zero scale somewhere above: no area on screen
  std::int32_t parent = -1;
  std::int16_t canvas = 0;         // index into UiFrame::canvases
  std::int16_t clip = -1;          // clip rectangle this element is drawn and hit in
  std::int16_t childClip = -1;     // clip for its children (a scroll view adds its own)
};

struct UiCanvasEntry {
  Canvas* canvas = nullptr;
  CanvasViewport viewport;
  std::uint32_t first = 0, end = 0;  // node range
};

struct UiFrame {
  glm::ivec2 screen{0};
  std::vector<UiNode> nodes;
  std::vector<UiCanvasEntry> canvases;
  std::vector<UiRect> clips;  // screen pixels

  void Clear() {
    nodes.clear();
    canvases.clear();
    clips.clear();
  }
  // Index of the node of this object, -1 when it is not shown.
  int Find(const GameObject* object) const;
};

// Lays out every enabled canvas for a screen of this size, writing each RectTransform's
// results and each Selectable's group state as it goes. Keeps the frame's capacity.
// `safeInsets`: left, top, right, bottom in screen pixels.
void BuildUiFrame(glm::ivec2 screen, UiFrame& out, glm::vec4 safeInsets = glm::vec4(0.0f));

}  // namespace Quillmoor
