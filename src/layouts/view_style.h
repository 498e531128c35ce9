// The look shared by the game's view layouts: the palette (sky blues of the tower's background,
// the platform's warm orange, coin gold) and builders for the recurring parts: a view root with its
// fade group, outlined captions, pill and round buttons with a drop shadow, coin counters, gauges
// and cards, and the band kept free for the banner ad. Everything in layout units of the 1080x1920
// reference canvas. Relies on ui_builder.
#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/ui/ui_builder.h"

namespace Quillmoor {

class CanvasGroup;

namespace ViewPalette {
inline constexpr glm::vec4 kNight{0.07f, 0.09f, 0.20f, 1.0f};
inline constexpr glm::vec4 kPanel{0.11f, 0.15f, 0.32f, 0.92f};
inline constexpr glm::vec4 kPanelLight{0.20f, 0.27f, 0.52f, 1.0f};
inline constexpr glm::vec4 kDim{0.02f, 0.03f, 0.10f, 0.62f};
inline constexpr glm::vec4 kOrange{0.98f, 0.52f, 0.24f, 1.0f};
inline constexpr glm::vec4 kGreen{0.23f, 0.76f, 0.42f, 1.0f};
inline constexpr glm::vec4 kBlue{0.25f, 0.56f, 0.96f, 1.0f};
inline constexpr glm::vec4 kPurple{0.56f, 0.38f, 0.92f, 1.0f};
inline constexpr glm::vec4 kRed{0.91f, 0.27f, 0.30f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 0.80f, 0.18f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kInk{0.06f, 0.07f, 0.16f, 1.0f};
inline constexpr glm::vec4 kMuted{0.70f, 0.76f, 0.90f, 1.0f};
inline constexpr glm::vec4 kShadow{0.0f, 0.0f, 0.0f, 0.35f};
}  // namespace ViewPalette

// The strip at the bottom of the canvas that a banner ad covers. The ad-unit network's anchored
// adaptive banner is 15% of the screen's width high (162 of 1080); the placement network's 320x50
// banner is lower (150), so this height clears either. While a banner network is configured the
// views keep their controls above it; without one they use the whole canvas.
inline constexpr float kBannerBandHeight = 1080.0f * 0.15f;

// The root of a view template: stretched over the canvas's safe area (what is anchored to its edges
// stays clear of notches and system bars), with a group for its opacity.
CanvasGroup& SetUpViewRoot(GameObject& root);

// A view's backdrop: over the whole screen, notch and system bars included.
Image& AddBackdrop(GameObject& root, std::string name, glm::vec4 color);

// The part of a view root above the banner's band (`band` high; 0 leaves the whole root), called
// "AboveBanner". Panels pinned to the bottom go in it, so that their resting anchored y of 0 is
// the band's top edge and their slide from below passes behind the banner.
GameObject& AddAreaAboveBanner(GameObject& root, float band);

// A caption in bold white with a dark outline, readable over the 3D scene.
Text& AddCaption(GameObject& parent, std::string name, const UiPlace& place, std::string_view text, float fontSize,
                 glm::vec4 color = ViewPalette::kWhite, TextAnchor alignment = TextAnchor::MiddleCenter);

// A pill button: shadow, face (the tinted graphic), an optional icon at the left and a label.
// The button's own object carries `name`; its face is "Face", its label "Label".
Button& AddPillButton(GameObject& parent, std::string name, const UiPlace& place, glm::vec4 color, std::string_view label,
                      float fontSize = 64.0f, const Icon* icon = nullptr);
// A round button with a shadow and an icon ("Icon").
Button& AddRoundButton(GameObject& parent, std::string name, const UiPlace& place, glm::vec4 color, Icon icon,
                       glm::vec4 iconColor = ViewPalette::kWhite);
// A small caption under a round button, as a child of it.
Text& AddButtonCaption(Button& button, std::string_view text, float fontSize = 34.0f);

// A rounded card with a soft shadow: `name` is the card itself.
Image& AddCard(GameObject& parent, std::string name, const UiPlace& place, glm::vec4 color = ViewPalette::kPanel,
               float radius = 48.0f);

// A pill with a coin icon at the left and a number; returns the number's text.
Text& AddCoinCounter(GameObject& parent, std::string name, const UiPlace& place, std::string_view initial = "0");

// The top bar of home and the end screen: a pill with the level text (`levelName`, showing
// `levelText`) at the left and the coin counter at the right.
struct LevelAndCoinsBar {
  RectTransform* panel = nullptr;
  Text* level = nullptr;
  Text* coins = nullptr;
};
LevelAndCoinsBar AddLevelAndCoinsBar(GameObject& root, std::string levelName, std::string_view levelText);

// A gauge: a dark track with a fill image (horizontal fill from the left) inside it.
Image& AddGauge(GameObject& parent, std::string name, const UiPlace& place, glm::vec4 fillColor);

// A band across the whole width of the parent, `height` high, at its top or its bottom edge (pivot
// on that edge): on a wide screen what is pinned to the band's corners reaches the screen's sides.
UiPlace TopStrip(float height);
UiPlace BottomStrip(float height);

// A gold outline `margin` outside the parent's edges, hidden until shown: marks a row or a card.
RectTransform& AddOutlineMark(GameObject& parent, std::string name, float margin, float width, float radius);
// A dark pill with a short coloured word, such as IN USE.
RectTransform& AddBadge(GameObject& parent, std::string name, const UiPlace& place, std::string_view text, glm::vec4 color);

// Anchors at one point of the parent (0..1 each), with the pivot there too.
UiPlace Pinned(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

}  // namespace Quillmoor
