// The gallery screen, run for 30 frames and drawn in software: every widget and every icon
// shows drawn content in its own rectangle. Set QUILLMOOR_UI_GALLERY_PNG to a path to also
// write the picture for looking at.
#include <cstdlib>

#include "engine/ui/ui_gallery.h"
#include "ui_fixture.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_ASSERT(x)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace Quillmoor::testing {
namespace {

class GalleryTest : public UiTest {
 protected:
  GalleryTest() : UiTest({1080, 1920}) {
    canvas->gameObject().SetActive(false);
    engine.RegisterScene(kUiGallerySceneName, BuildUiGallery);
    engine.LoadSceneNow(kUiGallerySceneName);
  }
};

TEST_F(GalleryTest, EveryWidgetAndIconIsDrawnInItsRectangle) {
  Frames(30);
  const UiImage& img = Draw();
  if (const char* path = std::getenv("QUILLMOOR_UI_GALLERY_PNG")) {
    stbi_write_png(path, img.width, img.height, 4, img.rgba.data(), img.width * 4);
  }
  const std::vector<std::string> names = UiGalleryElementNames();
  ASSERT_GE(names.size(), 19u + kIconCount);
  const glm::vec4 background(0.12f, 0.14f, 0.20f, 1.0f);
  Scene& scene = engine.activeScene();
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    GameObject* o = scene.FindObject(name);
    ASSERT_NE(o, nullptr);
    const UiRect box = o->GetComponent<RectTransform>()->ScreenBounds();
    const int area = static_cast<int>(box.size().x * box.size().y);
    // Drawn content: pixels that are neither the gallery's background nor the backdrop.
    const int plain = PixelsNear(img, box, background, 6);
    EXPECT_GT(area - plain, area / 20) << "almost nothing drawn";
  }
  // Every icon differs from every other (no icon drawn twice or left blank).
  for (std::size_t a = 0; a < kIconCount; ++a) {
    for (std::size_t b = a + 1; b < kIconCount; ++b) {
      EXPECT_NE(IconSprite(static_cast<Icon>(a))->pixels(), IconSprite(static_cast<Icon>(b))->pixels())
          << IconName(static_cast<Icon>(a)) << " vs " << IconName(static_cast<Icon>(b));
    }
  }
  // The gallery is live: its button counts clicks.
  GameObject* play = scene.FindObject("ButtonNormal");
  Tap(play->GetComponent<RectTransform>()->ScreenCenter());
  EXPECT_EQ(scene.FindObject("Clicks")->GetComponent<Text>()->text(), "clicks: 1");
}

}  // namespace
}  // namespace Quillmoor::testing
