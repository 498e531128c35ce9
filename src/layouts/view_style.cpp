// Builders of the views' recurring parts.
#include "layouts/view_style.h"

#include "engine/ui/canvas_group.h"

namespace Quillmoor {

// Call this once per template root: it adds the RectTransform and the CanvasGroup rather than
// looking for existing ones. The root stays inside the safe area, so the parts placed under it do
// too. The returned group is what the fading views keep as their fade group; the others ignore it.
CanvasGroup& SetUpViewRoot(GameObject& root) {
  RectTransform& rt = root.AddComponent<RectTransform>();
  ApplyPlace(rt, UiPlace::Fill());
  rt.safeArea = SafeAreaFit::Inside;
  return root.AddComponent<CanvasGroup>();
}

Image& AddBackdrop(GameObject& root, std::string name, glm::vec4 color) {
  Image& image = AddImage(root, std::move(name), UiPlace::Fill(), color);
  // The root is fitted inside the safe area, so a plain fill would stop at its edges; the bleed
  // lets the colour run on to the screen's edges.
  image.GetComponent<RectTransform>()->safeArea = SafeAreaFit::Bleed;
  return image;
}

// Only the bottom inset changes, so a BottomStrip placed in this area rises by the band's height
// and the same offsets serve with or without a banner. A band of 0 gives the root's full area.
GameObject& AddAreaAboveBanner(GameObject& root, float band) {
  return AddElement(root, "AboveBanner", UiPlace::Fill({0.0f, 0.0f, 0.0f, band})).gameObject();
}

namespace {
// A full-width band on the parent's top (edge 1) or bottom (edge 0).
UiPlace Strip(float edge, float height) {
  UiPlace p;
  // The anchors span the parent's width, so a size.x of 0 means exactly as wide as the parent.
  // With the pivot on the same edge, the height grows inward: TopStrip(330) covers the top 330
  // units.
  p.anchorMin = {0.0f, edge};
  p.anchorMax = {1.0f, edge};
  p.pivot = {0.5f, edge};
  p.size = {0.0f, height};
  return p;
}
}  // namespace

UiPlace TopStrip(float height) { return Strip(1.0f, height); }
UiPlace BottomStrip(float height) { return Strip(0.0f, height); }

RectTransform& AddOutlineMark(GameObject& parent, std::string name, float margin, float width, float radius) {
  // Negative insets push the outline outside the parent: a margin of 10 around a 200x100 parent
  // gives 220x120. The mark starts inactive, and the caller shows it through the returned
  // transform.
  Image& mark = AddImage(parent, std::move(name), UiPlace::Fill(glm::vec4(-margin)), ViewPalette::kGold, ImageShape::RoundedRect);
  mark.outlineWidth = width;
  mark.cornerRadius = radius;
  mark.raycastTarget = false;
  mark.gameObject().SetActive(false);
  return *mark.GetComponent<RectTransform>();
}

RectTransform& AddBadge(GameObject& parent, std::string name, const UiPlace& place, std::string_view text, glm::vec4 color) {
  Image& badge = AddImage(parent, std::move(name), place, ViewPalette::kInk, ImageShape::RoundedRect);
  // Half the height makes the ends fully round, so the place needs a real height: 84 gives a
  // radius of 42 and text of about 46.
  badge.cornerRadius = place.size.y * 0.5f;
  badge.raycastTarget = false;
  AddCaption(badge.gameObject(), "Text", UiPlace::Fill({20.0f, 20.0f, 0.0f, 0.0f}), text, place.size.y * 0.55f, color);
  return *badge.GetComponent<RectTransform>();
}

UiPlace Pinned(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  UiPlace p = UiPlace::At(position, size, anchor);
  // With the pivot equal to the anchor, the position is the gap between matching edges, negative
  // when going in from the right or top. Anchor {1, 1} with {-40, -50} leaves 40 on the right and
  // 50 above.
  p.pivot = anchor;
  return p;
}

Text& AddCaption(GameObject& parent, std::string name, const UiPlace& place, std::string_view text, float fontSize,
                 glm::vec4 color, TextAnchor alignment) {
  Text& t = AddText(parent, std::move(name), place, text, fontSize, color, alignment);
  t.fontStyle = FontStyle::Bold;
  // Numbers and names grow with play (prices, balances, levels): draw them smaller, never wrapped.
  t.bestFit = true;
  t.outlineColor = {ViewPalette::kInk.r, ViewPalette::kInk.g, ViewPalette::kInk.b, 0.85f};
  // Outline and shadow scale with the requested font size, so captions keep the same look at any
  // size: 100 gives an outline of 6 and a shadow 7 lower.
  t.outlineWidth = fontSize * 0.06f;
  t.shadowColor = {0.0f, 0.0f, 0.0f, 0.35f};
  t.shadowOffset = {0.0f, -fontSize * 0.07f};
  return t;
}

namespace {
constexpr float kShadowDrop = 12.0f;

// Button object with a shadow and a face below it; the face is the tinted graphic.
Button& ButtonBody(GameObject& parent, std::string name, const UiPlace& place, glm::vec4 color, ImageShape shape,
                   Image*& faceOut) {
  RectTransform& rt = AddElement(parent, std::move(name), place);
  GameObject& o = rt.gameObject();
  // The radius and the shine's insets come from place.size, so the place must carry its real width
  // and height. 600x160 gives 80, a full half circle at each end; a stretched strip with width 0
  // would give square corners.
  const float radius = std::min(place.size.x, place.size.y) * 0.5f;
  // Added before the face so that it draws beneath it. The opposite top and bottom insets keep the
  // size and move the shadow down by 12.
  Image& shadow = AddImage(o, "Shadow", UiPlace::Fill({0.0f, 0.0f, kShadowDrop, -kShadowDrop}), ViewPalette::kShadow, shape);
  shadow.cornerRadius = radius;
  shadow.raycastTarget = false;
  // BuildCharacterView finds the unlock button's face by this name, so renaming it breaks that
  // lookup.
  Image& face = AddImage(o, "Face", UiPlace::Fill(), color, shape);
  face.cornerRadius = radius;
  // A lighter band on the upper half gives the face some depth.
  UiPlace band = UiPlace::Fill({place.size.x * 0.06f, place.size.x * 0.06f, place.size.y * 0.08f, place.size.y * 0.5f});
  // Made before the builders add an icon or label to the face, so those draw over the shine.
  Image& shine = AddImage(face.gameObject(), "Shine", band, {1.0f, 1.0f, 1.0f, 0.16f}, shape);
  shine.cornerRadius = radius * 0.8f;
  shine.raycastTarget = false;
  Button& b = o.AddComponent<Button>();
  b.targetGraphic = &face;
  faceOut = &face;
  return b;
}
}  // namespace

Button& AddPillButton(GameObject& parent, std::string name, const UiPlace& place, glm::vec4 color, std::string_view label,
                      float fontSize, const Icon* icon) {
  Image* face = nullptr;
  Button& b = ButtonBody(parent, std::move(name), place, color, ImageShape::RoundedRect, face);
  GameObject& o = face->gameObject();
  float left = 24.0f;
  if (icon) {
    // The label begins at the icon's right edge. For a height of 220 the icon is 136.4 wide and
    // starts at 66, so the label's left inset is 202.4.
    const float s = place.size.y * 0.62f;
    AddIcon(o, "Icon", Pinned({0.0f, 0.5f}, {place.size.y * 0.3f, 0.0f}, {s, s}), *icon);
    left = place.size.y * 0.3f + s;
  }
  // An empty label creates no text object; the unlock button uses this to lay out its own label,
  // coin and price on the face.
  if (!label.empty()) AddCaption(o, "Label", UiPlace::Fill({left, 24.0f, 0.0f, 0.0f}), label, fontSize).wrap = false;
  return b;
}

Button& AddRoundButton(GameObject& parent, std::string name, const UiPlace& place, glm::vec4 color, Icon icon,
                       glm::vec4 iconColor) {
  Image* face = nullptr;
  Button& b = ButtonBody(parent, std::move(name), place, color, ImageShape::Ellipse, face);
  // The inset is taken from the width for all four sides, which suits square places: 170 gives
  // 37.4 a side and an icon 95.2 across.
  const float m = place.size.x * 0.22f;
  AddIcon(face->gameObject(), "Icon", UiPlace::Fill({m, m, m, m}), icon, iconColor);
  return b;
}

Text& AddButtonCaption(Button& button, std::string_view text, float fontSize) {
  // sizeDelta equals the button's size only when its anchors coincide, so the button needs a
  // fixed-size place. For 170x170 and a font of 36, the caption's centre is 117.4 below the
  // button's centre and its box is 290 wide and 50.4 high, clear of the lower edge.
  const glm::vec2 size = button.GetComponent<RectTransform>()->sizeDelta();
  UiPlace below = UiPlace::At({0.0f, -(size.y * 0.5f + fontSize * 0.9f)}, {size.x + 120.0f, fontSize * 1.4f});
  return AddCaption(button.gameObject(), "Caption", below, text, fontSize);
}

Image& AddCard(GameObject& parent, std::string name, const UiPlace& place, glm::vec4 color, float radius) {
  RectTransform& rt = AddElement(parent, std::move(name), place);
  GameObject& o = rt.gameObject();
  // The shadow is 6 wider on each side, starts 10 below the card's top and ends 22 below its
  // bottom; its radius grows by the same 6.
  Image& shadow = AddImage(o, "Shadow", UiPlace::Fill({-6.0f, -6.0f, 10.0f, -22.0f}), ViewPalette::kShadow,
                           ImageShape::RoundedRect);
  shadow.cornerRadius = radius + 6.0f;
  shadow.raycastTarget = false;
  // Children draw after their parent, so the colour goes on a face above the shadow; the card's
  // own clear image only catches presses so they do not fall through to what lies below.
  Image& catcher = o.AddComponent<Image>();
  catcher.SetColor({0.0f, 0.0f, 0.0f, 0.0f});
  Image& face = AddImage(o, "Face", UiPlace::Fill(), color, ImageShape::RoundedRect);
  face.cornerRadius = radius;
  // Callers add the card's contents to this face, which puts them above its colour.
  return face;
}

Text& AddCoinCounter(GameObject& parent, std::string name, const UiPlace& place, std::string_view initial) {
  Image& pill = AddImage(parent, std::move(name), place, {0.0f, 0.0f, 0.0f, 0.38f}, ImageShape::RoundedRect);
  pill.cornerRadius = place.size.y * 0.5f;
  pill.raycastTarget = false;
  // The text starts 12 after the coin: at a height of 112 the coin is 91.84 wide and starts at
  // 11.2, so the left inset is about 115.
  const float s = place.size.y * 0.82f;
  AddIcon(pill.gameObject(), "CoinIcon", Pinned({0.0f, 0.5f}, {place.size.y * 0.1f, 0.0f}, {s, s}), Icon::Coin,
          ViewPalette::kGold);
  return AddCaption(pill.gameObject(), "Amount", UiPlace::Fill({place.size.y * 0.1f + s + 12.0f, 28.0f, 0.0f, 0.0f}),
                    initial, place.size.y * 0.56f, ViewPalette::kWhite, TextAnchor::MiddleLeft);
}

LevelAndCoinsBar AddLevelAndCoinsBar(GameObject& root, std::string levelName, std::string_view levelText) {
  LevelAndCoinsBar bar;
  // The returned struct only points at parts that belong to the view's object tree; the view
  // controllers keep these pointers to move the panel and update the texts.
  bar.panel = &AddElement(root, "TopPanel", TopStrip(190.0f));
  Image& levelPill = AddImage(bar.panel->gameObject(), "LevelPill", Pinned({0.0f, 0.5f}, {40.0f, -12.0f}, {420.0f, 112.0f}),
                              {0.0f, 0.0f, 0.0f, 0.38f}, ImageShape::RoundedRect);
  levelPill.cornerRadius = 56.0f;
  levelPill.raycastTarget = false;
  bar.level = &AddCaption(levelPill.gameObject(), std::move(levelName), UiPlace::Fill(), levelText, 58.0f);
  bar.level->wrap = false;  // the level number grows: smaller, never on two lines
  // The same height and vertical offset as the level pill keep the two in line.
  bar.coins = &AddCoinCounter(bar.panel->gameObject(), "TotalCoins", Pinned({1.0f, 0.5f}, {-40.0f, -12.0f}, {340.0f, 112.0f}));
  return bar;
}

Image& AddGauge(GameObject& parent, std::string name, const UiPlace& place, glm::vec4 fillColor) {
  Image& track = AddImage(parent, std::move(name), place, {0.0f, 0.0f, 0.0f, 0.45f}, ImageShape::RoundedRect);
  track.cornerRadius = place.size.y * 0.5f;
  track.raycastTarget = false;
  // The 4-unit floor keeps a visible rim on thin gauges and takes over below a height of about
  // 28.6; a height of 64 gives 8.96.
  const float inset = std::max(4.0f, place.size.y * 0.14f);
  Image& fill = AddImage(track.gameObject(), "Fill", UiPlace::Fill({inset, inset, inset, inset}), fillColor,
                         ImageShape::RoundedRect);
  // Half of the fill's own height keeps its ends round inside the track: 64 high with an inset of
  // 8.96 gives 23.04.
  fill.cornerRadius = (place.size.y - 2.0f * inset) * 0.5f;
  fill.fillMethod = UiFillMethod::Horizontal;
  fill.fillOrigin = UiFillOrigin::Left;
  fill.raycastTarget = false;
  // The fill is returned, not the track, because its fill amount is what shows progress, growing
  // from the left.
  return fill;
}

}  // namespace Quillmoor
