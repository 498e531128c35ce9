// UiComponent: base of the toolkit's components, so one layout walk can sort an object's
// components with a single cast each; RectMask, which clips an element's children. UiRegistry:
// the enabled canvases and event systems.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace Quillmoor {

enum class UiKind : std::uint8_t {
  RectTransform, Canvas, CanvasGroup, Graphic, Selectable, ScrollView, VerticalList, RectMask,
};


class UiComponent : public Component {
 public:
  virtual UiKind uiKind() const = 0;
};

// Clips the element's children (drawing and presses) to its rectangle, as a scroll view does.
class RectMask : public UiComponent {
 public:
  UiKind uiKind() const override { return UiKind::RectMask; }
};

class Canvas;
class EventSystem;

// Enabled canvases (drawn in sorting order, then in the order they were enabled) and event
// systems (the first enabled one is current).
struct UiRegistry {
  std::vector<Canvas*> canvases;
  std::vector<EventSystem*> eventSystems;
  static UiRegistry& Get();
};

}  // namespace Quillmoor
