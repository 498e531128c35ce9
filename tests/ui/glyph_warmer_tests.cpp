// Baking ahead: the glyphs of texts not yet shown (at their fitted size, with the digits of a text
// that holds one) are in the atlas before their first paint, and a run without it bakes nothing;
// the pictures of views not yet shown are painted ahead too.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ui/icons.h"
#include "engine/ui/image.h"
#include "engine/ui/picture_warmer.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace Quillmoor::testing {
namespace {

constexpr std::chrono::microseconds kLongSlice{1000000};

class GlyphWarmerTest : public UiTest {
 protected:
  GlyphWarmerTest() : UiTest({540, 960}, /*bakeAhead*/ true) {}

  // A hidden view: a fitted counter that shrinks in its box, and a heading in a hidden panel.
  GameObject& HiddenView(const char* name, const char* counter = "Level: 1", const char* heading = "TIME'S UP") {
    GameObject& view = AddElement(root(), name, UiPlace::Fill()).gameObject();
    Text& level = AddText(view, "Level", UiPlace::At({0.0f, 300.0f}, {260.0f, 120.0f}), counter, 120.0f);
    level.bestFit = true;
    level.fontStyle = FontStyle::Bold;
    GameObject& panel = AddElement(view, "Panel", UiPlace::At({0.0f, -200.0f}, {1000.0f, 300.0f})).gameObject();
    AddText(panel, "Heading", UiPlace::Fill(), heading, 150.0f);
    panel.SetActive(false);
    view.SetActive(false);
    return view;
  }

  int BakeAll(const GameObject& view, SpritesAhead sprites = SpritesAhead::kPaint) {
    const GameObject* roots[] = {&view};
    int slices = 1;
    while (ui.BakeAhead(roots, kLongSlice, sprites) && slices < 100) ++slices;
    return slices;
  }

  // Whether drawing the view's texts now changed the atlas (a glyph was baked for them).
  bool FirstPaintBakes(GameObject& view) {
    Draw();
    const std::uint64_t before = ui.atlas().revision();
    view.SetActive(true);
    view.FindChild("Panel")->SetActive(true);
    const UiImage& shown = Draw();
    EXPECT_GT(InkIn(shown, {{0.0f, 0.0f}, {540.0f, 960.0f}}), 0) << "the texts are drawn";
    return ui.atlas().revision() != before;
  }
};

TEST_F(GlyphWarmerTest, HiddenTextsAreBakedBeforeTheirFirstPaintWithTheirDigits) {
  GameObject& warmed = HiddenView("Warmed");
  GameObject& cold = HiddenView("Cold", "Coins: 5", "WOW");
  EXPECT_LT(BakeAll(warmed), 100);
  EXPECT_FALSE(ui.atlas().full());

  EXPECT_TRUE(FirstPaintBakes(cold)) << "without baking ahead the first paint bakes";
  cold.SetActive(false);
  EXPECT_FALSE(FirstPaintBakes(warmed));
  // A counter shows other numbers later: its digits were baked at its size too.
  const std::uint64_t before = ui.atlas().revision();
  warmed.FindChild("Level")->GetComponent<Text>()->SetText("Level: 9");
  Draw();
  EXPECT_EQ(ui.atlas().revision(), before);
}

TEST_F(GlyphWarmerTest, StartsOverAfterTheAtlasIsEmptied) {
  GameObject& view = HiddenView("View");
  BakeAll(view);
  ui.atlas().Reset();
  EXPECT_LT(BakeAll(view), 100);
  EXPECT_FALSE(FirstPaintBakes(view));
}

// A view's pictures too: painted (an icon a band of rows a call) and in the atlas before the view is
// first drawn, so that drawing only draws.
TEST_F(GlyphWarmerTest, AViewsSpritesArePaintedAndPlacedAhead) {
  std::atomic<int> paints{0};
  auto lazy = std::make_shared<Sprite>(40, 40, [&paints] {
    ++paints;
    return std::vector<std::uint8_t>(40u * 40u * 4u, 255);
  });
  GameObject& view = AddElement(root(), "View", UiPlace::Fill()).gameObject();
  AddImage(view, "Picture", UiPlace::At({0.0f, 200.0f}, {100.0f, 100.0f}), glm::vec4(1.0f)).SetSprite(lazy);
  AddIcon(view, "Icon", UiPlace::At({0.0f, -200.0f}, {100.0f, 100.0f}), Icon::Trophy);
  view.SetActive(false);

  // The start's way: only what is painted already goes in; painting is left to its own time.
  BakeAll(view, SpritesAhead::kPlacePainted);
  EXPECT_EQ(paints.load(), 0);
  BakeAll(view);
  EXPECT_EQ(paints.load(), 1);
  EXPECT_TRUE(IconSprite(Icon::Trophy)->painted());
  Draw();
  const std::uint64_t before = ui.atlas().revision();
  view.SetActive(true);
  const UiImage& shown = Draw();
  EXPECT_GT(InkIn(shown, {{0.0f, 0.0f}, {540.0f, 960.0f}}), 0) << "the pictures are drawn";
  EXPECT_EQ(ui.atlas().revision(), before) << "the first drawing placed a sprite";
  EXPECT_EQ(paints.load(), 1);
}

TEST_F(UiTest, BakingAheadIsOffUnlessTheRunAsksForIt) {
  GameObject& view = AddElement(root(), "View", UiPlace::Fill()).gameObject();
  AddText(view, "Heading", UiPlace::Fill(), "TIME'S UP", 150.0f);
  view.SetActive(false);
  const GameObject* roots[] = {&view};
  const std::uint64_t before = ui.atlas().revision();
  EXPECT_FALSE(ui.BakeAhead(roots, kLongSlice));
  EXPECT_EQ(ui.atlas().revision(), before);
}

// The pictures a hidden view shows at once are painted ahead whole, one at least per call, until
// none is left; a picture painted already is not painted again, nor one in a hidden panel.
TEST_F(UiTest, PicturesOfHiddenViewsArePaintedAheadOneAtLeastPerCall) {
  int paints = 0;
  const auto picture = [&paints] {
    return std::make_shared<Sprite>(4, 4, [&paints] {
      ++paints;
      return std::vector<std::uint8_t>(4 * 4 * 4, 255);
    });
  };
  const auto addPicture = [&](GameObject& parent, const char* name) {
    Image& image = AddImage(parent, name, UiPlace::At({0.0f, 0.0f}, {100.0f, 100.0f}), glm::vec4(1.0f));
    image.SetSprite(picture());
    return image.sprite();
  };
  GameObject& view = AddElement(root(), "View", UiPlace::Fill()).gameObject();
  addPicture(view, "First");
  GameObject& row = AddElement(view, "Row", UiPlace::Fill()).gameObject();
  addPicture(row, "Second");
  AddImage(row, "Plain", UiPlace::At({0.0f, 0.0f}, {100.0f, 100.0f}), glm::vec4(1.0f));
  GameObject& panel = AddElement(view, "Panel", UiPlace::Fill()).gameObject();
  const SpritePtr inPanel = addPicture(panel, "InPanel");
  panel.SetActive(false);
  view.SetActive(false);
  const GameObject* roots[] = {&view};

  EXPECT_TRUE(PaintPicturesAhead(roots, std::chrono::microseconds(0)));
  EXPECT_EQ(paints, 1);
  EXPECT_FALSE(PaintPicturesAhead(roots, std::chrono::microseconds(0)));
  EXPECT_EQ(paints, 2);
  EXPECT_FALSE(PaintPicturesAhead(roots, kLongSlice));
  EXPECT_EQ(paints, 2);
  EXPECT_FALSE(inPanel->painted());
}

}  // namespace
}  // namespace Quillmoor::testing
