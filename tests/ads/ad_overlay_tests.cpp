// The ad overlay drawn with the UI toolkit: it follows the ad screen while the game is paused,
// offers the close button only when the ad allows it and at the place the screen takes the tap,
// on a letterboxed screen too, and shows the banner strip. Checked on the laid-out UI and on the
// software picture a player would see.
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_raster.h"
#include "engine/ui/ui_system.h"
#include "platform/ads/ad_screen.h"
#include "services/ad_overlay_view.h"

namespace Quillmoor::testing {
namespace {

class AdOverlayTest : public ::testing::Test {
 protected:
  AdOverlayTest() {
    engine.AddSystem(input);
    engine.AddSystem(ui);
    InputSystem::Reset();
    screen.SetPauseHandler([this](bool p) { engine.SetPaused(p); });
    view = &AdOverlayView::Create(engine.activeScene(), screen);
    engine.RunFrame(1.0 / 60.0);
  }
  ~AdOverlayTest() override { InputSystem::Reset(); }

  // One frame the way the app runs the ad screen: in the input step, paused or not.
  void Frame(double dt = 1.0 / 60.0) {
    engine.RunFrame(dt);
    screen.Update(dt, {});
  }
  // Whether the element is on the picture drawn now. The UI lays out again when a frame is drawn;
  // the input step does not while the game is paused.
  std::optional<glm::vec2> Shown(const std::string& name) {
    Picture();
    return ui.FindShownElement(name);
  }
  std::string TextOf(const char* name) {
    GameObject* o = view->gameObject().FindChild(name);
    return o ? o->GetComponent<Text>()->text() : "(none)";
  }
  UiImage Picture() {
    UiShapeList shapes;
    ui.BuildShapes(ui.screenSize(), shapes);
    UiImage image;
    image.Resize(ui.screenSize().x, ui.screenSize().y, {255, 0, 255, 255});
    RasterizeUi(shapes, image);
    return image;
  }

  AdScreen screen;
  InputSystem input;
  UiSystem ui;
  Engine engine;
  AdOverlayView* view = nullptr;
};

TEST_F(AdOverlayTest, NothingIsDrawnWhileNoAdIsUp) {
  EXPECT_FALSE(Shown("AdPanel"));
  EXPECT_FALSE(Shown("AdBanner"));
  const UiImage picture = Picture();
  EXPECT_EQ(picture.At(540, 960), (glm::u8vec4{255, 0, 255, 255})) << "the scene shows through";
}

TEST_F(AdOverlayTest, ARewardedAdCoversTheScreenCountsDownAndCanBeSkippedAtOnce) {
  AdPresentation ad;
  ad.network = "placement network";
  ad.format = AdFormat::Rewarded;
  ad.duration = 3.0;
  screen.Present(ad, nullptr, nullptr);
  Frame();
  EXPECT_TRUE(engine.paused());
  EXPECT_TRUE(Shown("AdPanel"));
  EXPECT_EQ(TextOf("AdTitle"), "Advertisement");
  EXPECT_EQ(TextOf("AdNetwork"), "placement network");
  EXPECT_EQ(TextOf("AdSeconds"), "3");
  EXPECT_EQ(TextOf("AdMessage"), "Watch to the end for your reward");
  const auto close = Shown(AdScreen::kCloseButtonName);
  ASSERT_TRUE(close);
  EXPECT_NEAR(glm::distance(*close, *screen.FindElement(AdScreen::kCloseButtonName)), 0.0f, 0.01f);
  const glm::u8vec4 centre = Picture().At(540, 300);
  EXPECT_LT(centre.r, 40) << "a dark panel over the game";
  EXPECT_GT(centre.a, 200);

  for (int i = 0; i < 62; ++i) Frame(1.0 / 20.0);
  EXPECT_EQ(TextOf("AdSeconds"), "");
  EXPECT_EQ(TextOf("AdMessage"), "Reward earned!");
}

TEST_F(AdOverlayTest, AnInterstitialOffersItsCloseButtonOnlyAfterAFewSecondsAndTheTapCloses) {
  ui.SetScreenSize({1200, 1920});  // a wider window: the layout is pillarboxed
  AdPresentation ad;
  ad.network = "ad-unit network";
  ad.duration = 5.0;
  ad.closableAfter = 3.0;
  bool closed = false;
  screen.Present(ad, nullptr, [&](bool) { closed = true; });
  Frame();
  EXPECT_FALSE(Shown(AdScreen::kCloseButtonName));
  EXPECT_EQ(TextOf("AdMessage"), "Thanks for playing");
  for (int i = 0; i < 31; ++i) Frame(0.1);
  const auto drawn = Shown(AdScreen::kCloseButtonName);
  ASSERT_TRUE(drawn);
  EXPECT_NEAR(glm::distance(*drawn, *screen.FindElement(AdScreen::kCloseButtonName)), 0.0f, 0.01f)
      << "drawn where the tap is taken";
  EXPECT_GT(drawn->x, 1080.0f - 200.0f + 60.0f) << "moved with the pillarbox";
  screen.Update(0.0, {true, false, *drawn});
  screen.Update(0.0, {false, true, *drawn});
  Frame();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(engine.paused());
  Frame();
  EXPECT_FALSE(Shown("AdPanel"));
}

TEST_F(AdOverlayTest, TheBannerStripSitsWhereTheNetworkPutIt) {
  screen.ShowBanner("ad-unit network", AdPosition::Bottom, {1080, 162});
  Frame();
  const auto banner = Shown("AdBanner");
  ASSERT_TRUE(banner);
  EXPECT_FLOAT_EQ(banner->x, 540.0f);
  EXPECT_FLOAT_EQ(banner->y, 1920.0f - 81.0f);
  EXPECT_EQ(TextOf("AdBannerText"), "Ad \xC2\xB7 ad-unit network");
  const glm::u8vec4 strip = Picture().At(20, 1900);
  EXPECT_GT(strip.r, 200) << "a light strip at the bottom";
  EXPECT_FALSE(Shown("AdPanel"));
  AdPresentation ad;
  ad.format = AdFormat::Rewarded;
  screen.Present(ad, nullptr, nullptr);
  Frame();
  EXPECT_LT(Picture().At(20, 1900).r, 40) << "a full-screen ad covers the banner too";
  screen.HideBanner("ad-unit network");
  Frame();
  EXPECT_FALSE(Shown("AdBanner"));
}

}  // namespace
}  // namespace Quillmoor::testing
