// Helpers that build UI objects in code (our stand-in for a layout editor): a canvas, plain
// elements, images, texts, buttons with labels or icons, input fields with a placeholder, and
// a scrolling vertical list. Each returns the component it made; its object is named `name`.
#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/icons.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/vertical_list.h"

namespace Quillmoor {

// Where an element goes in its parent: anchors, pivot, anchored position and size delta.
struct UiPlace {
  glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
  glm::vec2 position{0.0f};
  glm::vec2 size{100.0f};

  // A fixed-size element whose pivot sits `position` away from an anchor point.
  static UiPlace At(glm::vec2 position, glm::vec2 size, glm::vec2 anchor = {0.5f, 0.5f});
  // Stretched over the parent with margins (left, right, top, bottom).
  static UiPlace Fill(glm::vec4 margins = glm::vec4(0.0f));
};

void ApplyPlace(RectTransform& rt, const UiPlace& place);

// A canvas root with an event system beside it when `withEventSystem`.
Canvas& CreateCanvas(Scene& scene, std::string name, int sortingOrder = 0, bool withEventSystem = true);
// An empty element (a RectTransform only).
RectTransform& AddElement(GameObject& parent, std::string name, const UiPlace& place);
Image& AddImage(GameObject& parent, std::string name, const UiPlace& place, glm::vec4 color,
                ImageShape shape = ImageShape::Rect);
Image& AddIcon(GameObject& parent, std::string name, const UiPlace& place, Icon icon, glm::vec4 color = glm::vec4(1.0f));
Text& AddText(GameObject& parent, std::string name, const UiPlace& place, std::string_view text, float fontSize,
              glm::vec4 color = glm::vec4(1.0f), TextAnchor alignment = TextAnchor::MiddleCenter);
// A rounded button with a bold label child "Label" (empty label: none).
Button& AddButton(GameObject& parent, std::string name, const UiPlace& place, glm::vec4 color, std::string_view label,
                  float fontSize = 48.0f, glm::vec4 labelColor = glm::vec4(1.0f));
// A round button with an icon child "Icon".
Button& AddIconButton(GameObject& parent, std::string name, const UiPlace& place, glm::vec4 color, Icon icon,
                      glm::vec4 iconColor = glm::vec4(1.0f));
// A rounded field with children "Text" and "Placeholder", clipping them to itself.
InputField& AddInputField(GameObject& parent, std::string name, const UiPlace& place, std::string_view placeholder,
                          float fontSize = 44.0f);
// A clipping viewport "name" with a background and a child "Content" that stacks rows.
ScrollView& AddScrollList(GameObject& parent, std::string name, const UiPlace& place, glm::vec4 background,
                          float spacing = 8.0f);

}  // namespace Quillmoor
