// UI object builders. Objects are made live under their parent; components that look at
// their children (buttons, fields) find them lazily, so the order of adding does not matter.
#include "engine/ui/ui_builder.h"

#include "engine/ui/event_system.h"

namespace Quillmoor {

// Both anchors are the same point, so the size delta is the element's real size. The pivot keeps
// its default centre, so `position` moves the element's middle, not a corner.
UiPlace UiPlace::At(glm::vec2 position, glm::vec2 size, glm::vec2 anchor) {
  UiPlace p;
  p.anchorMin = p.anchorMax = anchor;
  p.position = position;
  p.size = size;
  return p;
}

// With the anchors on opposite corners, the size delta is measured against the parent, so margins
// make it negative. The position then moves the centred pivot by half the difference of opposite
// margins, y up. For left 10 and right 30 in a parent 200 wide, size.x is -40 and position.x is
// -10: 160 wide, centred at 90, spanning 10 to 170.
UiPlace UiPlace::Fill(glm::vec4 m) {
  UiPlace p;
  p.anchorMin = {0.0f, 0.0f};
  p.anchorMax = {1.0f, 1.0f};
  p.size = {-(m.x + m.y), -(m.z + m.w)};
  p.position = {(m.x - m.y) * 0.5f, (m.w - m.z) * 0.5f};
  return p;
}

// Overwrites all four settings, so a field left alone in `place` puts its default into `rt`
// instead of keeping the old value.
void ApplyPlace(RectTransform& rt, const UiPlace& place) {
  rt.SetAnchors(place.anchorMin, place.anchorMax);
  rt.SetPivot(place.pivot);
  rt.SetAnchoredPosition(place.position);
  rt.SetSizeDelta(place.size);
}

Canvas& CreateCanvas(Scene& scene, std::string name, int sortingOrder, bool withEventSystem) {
  GameObject& root = scene.CreateObject(std::move(name));
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = sortingOrder;
  // Only the first enabled event system is current, so further canvases can pass false.
  if (withEventSystem) root.AddChild("EventSystem").AddComponent<EventSystem>();
  return canvas;
}

RectTransform& AddElement(GameObject& parent, std::string name, const UiPlace& place) {
  GameObject& o = parent.AddChild(std::move(name));
  RectTransform& rt = o.AddComponent<RectTransform>();
  ApplyPlace(rt, place);
  return rt;
}

Image& AddImage(GameObject& parent, std::string name, const UiPlace& place, glm::vec4 color, ImageShape shape) {
  RectTransform& rt = AddElement(parent, std::move(name), place);
  Image& img = rt.gameObject().AddComponent<Image>();
  img.SetColor(color);
  img.shape = shape;
  return img;
}

Image& AddIcon(GameObject& parent, std::string name, const UiPlace& place, Icon icon, glm::vec4 color) {
  Image& img = AddImage(parent, std::move(name), place, color);
  img.SetSprite(IconSprite(icon));
  // An icon usually lies on top of a button, and must let presses through to the background image
  // below it.
  img.raycastTarget = false;
  return img;
}

Text& AddText(GameObject& parent, std::string name, const UiPlace& place, std::string_view text, float fontSize,
              glm::vec4 color, TextAnchor alignment) {
  RectTransform& rt = AddElement(parent, std::move(name), place);
  Text& t = rt.gameObject().AddComponent<Text>();
  t.SetText(text);
  t.fontSize = fontSize;
  t.SetColor(color);
  t.alignment = alignment;
  return t;
}

Button& AddButton(GameObject& parent, std::string name, const UiPlace& place, glm::vec4 color, std::string_view label,
                  float fontSize, glm::vec4 labelColor) {
  Image& bg = AddImage(parent, std::move(name), place, color, ImageShape::RoundedRect);
  // 0.3 of the shorter side: a 300 x 100 button gets a radius of 30. This takes `place.size` as
  // the real size, which holds when the anchors coincide, as from UiPlace::At.
  bg.cornerRadius = std::min(place.size.x, place.size.y) * 0.3f;
  GameObject& o = bg.gameObject();
  Button& b = o.AddComponent<Button>();
  if (!label.empty()) {
    Text& t = AddText(o, "Label", UiPlace::Fill(), label, fontSize, labelColor);
    t.fontStyle = FontStyle::Bold;
  }
  return b;
}

Button& AddIconButton(GameObject& parent, std::string name, const UiPlace& place, glm::vec4 color, Icon icon,
                      glm::vec4 iconColor) {
  Image& bg = AddImage(parent, std::move(name), place, color, ImageShape::Ellipse);
  GameObject& o = bg.gameObject();
  Button& b = o.AddComponent<Button>();
  // A fifth of the button's size is kept free on each side, so a 100 x 100 button shows a 60 x 60
  // icon.
  AddIcon(o, "Icon", UiPlace::Fill({place.size.x * 0.2f, place.size.x * 0.2f, place.size.y * 0.2f, place.size.y * 0.2f}),
          icon, iconColor);
  return b;
}

InputField& AddInputField(GameObject& parent, std::string name, const UiPlace& place, std::string_view placeholder,
                          float fontSize) {
  Image& bg = AddImage(parent, std::move(name), place, {1.0f, 1.0f, 1.0f, 1.0f}, ImageShape::RoundedRect);
  bg.cornerRadius = 16.0f;
  GameObject& o = bg.gameObject();
  const glm::vec4 margins(24.0f, 24.0f, 8.0f, 8.0f);
  Text& hint = AddText(o, "Placeholder", UiPlace::Fill(margins), placeholder, fontSize, {0.55f, 0.57f, 0.62f, 1.0f},
                       TextAnchor::MiddleLeft);
  // Without wrap the layout has no right limit, so long text stays on one line that can slide
  // sideways.
  hint.wrap = false;
  Text& text = AddText(o, "Text", UiPlace::Fill(margins), "", fontSize, {0.1f, 0.1f, 0.14f, 1.0f}, TextAnchor::MiddleLeft);
  text.wrap = false;
  o.AddComponent<RectMask>();  // long text slides inside the field, never out of it
  InputField& field = o.AddComponent<InputField>();
  // Both texts are assigned before SetText runs, so the field already has them when its value is
  // set.
  field.textComponent = &text;
  field.placeholder = &hint;
  field.SetText("");
  return field;
}

ScrollView& AddScrollList(GameObject& parent, std::string name, const UiPlace& place, glm::vec4 background,
                          float spacing) {
  Image& bg = AddImage(parent, std::move(name), place, background);
  GameObject& o = bg.gameObject();
  ScrollView& scroll = o.AddComponent<ScrollView>();
  // Stretched across the viewport's top edge with the pivot on that edge, so added height extends
  // downwards: at 500 tall, the content reaches from the top edge to 500 below it. It starts at
  // full width and no height.
  UiPlace top;
  top.anchorMin = {0.0f, 1.0f};
  top.anchorMax = {1.0f, 1.0f};
  top.pivot = {0.5f, 1.0f};
  top.size = {0.0f, 0.0f};
  RectTransform& content = AddElement(o, "Content", top);
  VerticalList& list = content.gameObject().AddComponent<VerticalList>();
  list.spacing = spacing;
  list.padding = {8.0f, 8.0f, 8.0f, 8.0f};
  // Rows belong under this content object, where the list is, not directly under the returned
  // view's object.
  scroll.content = &content;
  return scroll;
}

}  // namespace Quillmoor
