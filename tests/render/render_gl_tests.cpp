// Real frames under Mesa (EGL surfaceless): what a player would see, checked by colour and
// region rather than exact pixels.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>
#include <stb_image.h>

#include <GLES3/gl3.h>

#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/png_file_writer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/render/ui_draw_list.h"
#include "gl_test_fixture.h"
#include "meshes/content_meshes.h"
#include "meshes/tower_showcase.h"

namespace Quillmoor::testing {
namespace {

// Builds small scenes, renders them through the fixture and judges the result by colour, region or
// the renderer's statistics. A test places a camera and objects, calls Frames to draw, then reads
// pixels with Screen or PixelAt. Unlit and Quad supply flat shapes whose colour does not depend on
// lighting, so the expected pixels can be worked out by hand. Later tests also swap in a UI
// painter, drop and restore the GL objects, and run a second renderer beside the first to compare
// their draw lists.
std::shared_ptr<Material> Unlit(glm::vec4 c, bool transparent = false) {
  auto m = std::make_shared<Material>(ShaderKind::Unlit, c);
  m->SetTransparent(transparent);
  m->SetDoubleSided(true);
  return m;
}

GameObject& Quad(Scene& scene, glm::vec3 pos, glm::vec3 scale, std::shared_ptr<Material> m) {
  GameObject& o = scene.CreateObject("Quad");
  o.transform().SetPosition(pos);
  o.transform().SetLocalScale(scale);
  o.AddComponent<MeshRenderer>(BuiltinQuadMesh(), std::move(m));
  return o;
}

// The UI pass drawing `texture` in `color` over the 40x40 pixels at (10, 10).
struct TexturedQuad : UiPainter {
  const Texture* texture = nullptr;
  glm::u8vec4 color{255, 255, 255, 255};
  void PaintUi(UiDrawList& out, glm::ivec2) override {
    const glm::u8vec4 c = color;
    out.vertices = {{{10, 10}, {0, 0}, c}, {{50, 10}, {1, 0}, c}, {{50, 50}, {1, 1}, c}, {{10, 50}, {0, 1}, c}};
    out.indices = {0, 1, 2, 0, 2, 3};
    out.commands = {UiCommand{texture, 0, 6}};
  }
};

class RenderFrames : public GlRenderTest {
 protected:
  // Runs frames until the off-frame writer has written `path`, then its pixels (RGB rows top to
  // bottom; empty when none came).
  std::vector<std::uint8_t> FramesUntilWritten(const std::string& path, int& w, int& h) {
    for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i) {
      Frames(1);
      ::usleep(2000);
    }
    int channels = 0;
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &channels, 3);
    if (!png) return {};
    std::vector<std::uint8_t> rgb(png, png + static_cast<std::size_t>(w) * h * 3);
    stbi_image_free(png);
    return rgb;
  }
};

TEST_F(RenderFrames, BackgroundRunsFromTopColourToBottomColour) {
  Camera& cam = AddCamera({0, 0, 5}, {0, 0, 0});
  cam.clearMode = ClearMode::Background;
  cam.backgroundMaterial = std::make_shared<Material>(ShaderKind::Background);
  const glm::vec4 top(0.9f, 0.3f, 0.1f, 1), bottom(0.1f, 0.2f, 0.8f, 1);
  cam.backgroundMaterial->SetColor("_TopColor", top);
  cam.backgroundMaterial->SetColor("_BottomColor", bottom);
  Frames(1);
  const ScreenPixels& s = Screen();
  // Row 0 is the top of the picture, so the top colour is expected there and the bottom colour in
  // the last row.
  EXPECT_LE(ColorDistance(s.At(kWidth / 2, 0), top), 3);
  EXPECT_LE(ColorDistance(s.At(kWidth / 2, kHeight - 1), bottom), 3);
  EXPECT_LE(ColorDistance(s.At(10, kHeight / 2), glm::mix(top, bottom, 0.5f)), 4);
  // Rows change monotonically from top to bottom in every channel that differs.
  for (int y = 1; y < kHeight; ++y) {
    // Red falls from 0.9 to 0.1 and blue rises from 0.1 to 0.8. Equal neighbours are allowed,
    // because 320 rows share about 204 levels of red.
    EXPECT_LE(s.At(0, y).r, s.At(0, y - 1).r);
    EXPECT_GE(s.At(0, y).b, s.At(0, y - 1).b);
  }
  // A new colour on the shared material shows on the next frame.
  cam.backgroundMaterial->SetColor("_TopColor", glm::vec4(0, 1, 0, 1));
  Frames(1);
  EXPECT_LE(ColorDistance(Screen().At(kWidth / 2, 0), glm::vec4(0, 1, 0, 1)), 3);
}

TEST_F(RenderFrames, OpaqueRingShowsBothSegmentColours) {
  Scene& scene = engine_->activeScene();
  Camera& cam = AddCamera({0, 22, 0.01f}, {0, 0, 0});
  cam.backgroundColor = glm::vec4(0, 0, 0, 1);
  auto red = std::make_shared<Material>(ShaderKind::Lit, glm::vec4(0.9f, 0.1f, 0.1f, 1));
  auto blue = std::make_shared<Material>(ShaderKind::Lit, glm::vec4(0.1f, 0.2f, 0.9f, 1));
  GameObject& ring = scene.CreateObject("Ring");
  const auto& mesh = ContentMeshes::Get().RingSegment(8);
  for (int s = 0; s < 8; ++s) {
    GameObject& seg = ring.AddChild("Part");
    seg.transform().SetLocalEulerAngles({0, 45.0f * s, 0});
    seg.AddComponent<MeshRenderer>(mesh, s < 4 ? red : blue);
  }
  Frames(1);
  for (int s = 0; s < 8; ++s) {
    // The middle of a segment: segment 0 is sampled at 22.5 degrees, segment 1 at 67.5. Z is
    // negated because a positive turn about +Y takes +X towards -Z, so segment 0 is read near x
    // 3.97, z -1.65.
    const float a = glm::radians(45.0f * s + 22.5f);
    const glm::u8vec3 px = PixelAt(cam, {4.3f * std::cos(a), 0.25f, -4.3f * std::sin(a)});
    // Lighting changes the exact shade, so the test asks which channel leads, and by a clear
    // margin.
    if (s < 4) {
      EXPECT_GT(px.r, px.b + 80) << "segment " << s;
    } else {
      EXPECT_GT(px.b, px.r + 80) << "segment " << s;
    }
  }
  EXPECT_EQ(render_->stats().visible, 8u);
  EXPECT_EQ(render_->stats().batches, 2u);  // one instanced batch per material
}

TEST_F(RenderFrames, TransparentGhostsBlendBackToFront) {
  Scene& scene = engine_->activeScene();
  Camera& cam = AddCamera({0, 0, 6}, {0, 0, 0});
  cam.backgroundColor = glm::vec4(0, 0, 0, 1);
  Quad(scene, {0, 0, 0}, {3, 3, 1}, Unlit({1, 0, 0, 1}));
  // Added nearest first: only sorting gives the right mix.
  Quad(scene, {0, 0, 2}, {1, 1, 1}, Unlit({0, 0, 1, 0.5f}, true));
  Quad(scene, {0, 0, 1}, {1, 1, 1}, Unlit({0, 1, 0, 0.5f}, true));
  Frames(1);
  // red, then green at half, then blue at half.
  EXPECT_LE(ColorDistance(PixelAt(cam, {0, 0, 2}), {0.25f, 0.25f, 0.5f, 1}), 4);
  // Outside the ghosts the opaque colour is untouched.
  EXPECT_LE(ColorDistance(PixelAt(cam, {1.2f, 1.2f, 0}), {1, 0, 0, 1}), 2);
}

TEST_F(RenderFrames, ObjectOutsideTheViewDrawsNothing) {
  Scene& scene = engine_->activeScene();
  AddCamera({0, 0, 6}, {0, 0, 0}).backgroundColor = glm::vec4(0.2f, 0.4f, 0.6f, 1);
  Quad(scene, {40, 0, 0}, {3, 3, 1}, Unlit({1, 1, 1, 1}));
  Quad(scene, {0, 0, 20}, {3, 3, 1}, Unlit({1, 1, 1, 1}));  // behind the camera
  Frames(1);
  EXPECT_EQ(render_->stats().visible, 0u);
  // One quad lies far to the side and the other behind the camera, and both have to be rejected
  // before drawing.
  EXPECT_EQ(render_->stats().culled, 2u);
  const ScreenPixels& s = Screen();
  // Every seventh pixel in both directions is enough to find a stray shape of any real size.
  for (int y = 0; y < kHeight; y += 7)
    for (int x = 0; x < kWidth; x += 7) ASSERT_LE(ColorDistance(s.At(x, y), {0.2f, 0.4f, 0.6f, 1}), 1);
}

TEST_F(RenderFrames, ParticleBurstDrawsThenFadesToNothing) {
  Scene& scene = engine_->activeScene();
  Camera& cam = AddCamera({0, 0, 6}, {0, 0, 0});
  cam.backgroundColor = glm::vec4(0, 0, 0, 1);
  ParticleSettings ps;
  ps.capacity = 40;
  ps.burstCount = 40;
  ps.lifetimeMin = ps.lifetimeMax = 0.5f;
  ps.speedMin = ps.speedMax = 0.5f;
  ps.sizeMin = ps.sizeMax = 0.6f;
  ps.duration = 0.1f;
  auto& fx = scene.CreateObject("Burst").AddComponent<ParticleSystem>(ps);
  // Counts pixels with red above 40. The background is black, so faint remains of a fading
  // particle are ignored and an empty scene gives zero.
  auto countLit = [&] {
    int lit = 0;
    const ScreenPixels& s = Screen();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) lit += s.At(x, y).r > 40;
    return lit;
  };
  Frames(2);
  EXPECT_EQ(countLit(), 0);
  fx.Play();
  Frames(2);
  EXPECT_GT(countLit(), 200);
  Frames(40);  // 0.67 s: past every lifetime
  EXPECT_EQ(fx.particleCount(), 0u);
  EXPECT_EQ(countLit(), 0);
}

TEST_F(RenderFrames, DecalOnItsSurfaceNeverFlickers) {
  Scene& scene = engine_->activeScene();
  Camera& cam = AddCamera({0, 3, 4}, {0, 0, 0});
  cam.backgroundColor = glm::vec4(0, 0, 0, 1);
  // A grey floor and a red splash lying exactly on it.
  GameObject& floor = scene.CreateObject("Floor");
  // The quad stands upright, so it is turned to lie flat. The splash mesh is flat already and
  // needs only scaling.
  floor.transform().SetLocalEulerAngles({-90, 0, 0});
  floor.transform().SetLocalScale({6, 6, 1});
  floor.AddComponent<MeshRenderer>(BuiltinQuadMesh(), Unlit({0.5f, 0.5f, 0.5f, 1}));
  auto splashMat = Unlit({1, 1, 1, 1}, true);
  // Floor and splash share the plane y = 0, where depth alone cannot choose between them. The
  // decal flag lets the splash win.
  splashMat->SetDecal(true);
  GameObject& mark = scene.CreateObject("Splash");
  mark.transform().SetLocalScale({2, 1, 2});
  auto& sprite = mark.AddComponent<SpriteRenderer>();
  sprite.SetSprite(ContentMeshes::Get().splashMark);
  sprite.SetSharedMaterial(splashMat);
  // The material stays white and the red comes from the sprite's own colour.
  sprite.SetColor({1, 0, 0, 1});
  // The camera moves from x -1.5 to 1.8 and from height 1.5 to 5.9. Each view rounds the depths of
  // the two surfaces differently, which is what would make flicker show.
  for (int i = 0; i < 12; ++i) {
    cam.transform().SetPosition({0.3f * i - 1.5f, 1.5f + 0.4f * i, 4});
    // The target is the origin, so the view direction is the negated position.
    cam.transform().SetRotation(glm::quatLookAtRH(glm::normalize(-cam.transform().position()), {0, 1, 0}));
    Frames(1);
    const ScreenPixels& s = Screen();
    const glm::vec3 c = cam.WorldToScreenPoint({0, 0, 0}, {kWidth, kHeight});
    // A block of 7 by 7 pixels around the splash's centre is counted, and all 49 have to be red. A
    // single grey one means the floor came through.
    int red = 0, total = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx, ++total) red += ColorDistance(s.At(int(c.x) + dx, int(c.y) + dy), {1, 0, 0, 1}) <= 3;
    ASSERT_EQ(red, total) << "view " << i;
  }
}

TEST_F(RenderFrames, CaptureMatchesWhatWasDrawn) {
  Scene& scene = engine_->activeScene();
  Camera& cam = AddCamera({0, 0, 6}, {0, 0, 0});
  cam.backgroundColor = glm::vec4(0.1f, 0.1f, 0.1f, 1);
  Quad(scene, {-1.5f, 1.5f, 0}, {2, 2, 1}, Unlit({1, 0.5f, 0, 1}));
  Quad(scene, {1.5f, -1.5f, 0}, {2, 2, 1}, Unlit({0, 0.5f, 1, 1}));
  Frames(1);
  // The process id gives each running test program a folder of its own, which the file count at
  // the end relies on.
  const auto dir = std::filesystem::temp_directory_path() / ("qm_capture_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "Screenshot.png").string();
  const CaptureResult r = render_->CaptureScreen(path);
  ASSERT_TRUE(r.ok) << r.error;
  int w = 0, h = 0, channels = 0;
  // Asking for 0 channels keeps the file's own number, so the check for 3 below tests what was
  // written.
  unsigned char* png = stbi_load(path.c_str(), &w, &h, &channels, 0);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  EXPECT_EQ(channels, 3);  // RGB, no alpha
  const ScreenPixels& s = Screen();
  // The orange quad is top left and the blue one bottom right in the picture as on screen.
  const glm::vec3 tl = cam.WorldToScreenPoint({-1.5f, 1.5f, 0}, {kWidth, kHeight});
  const glm::vec3 br = cam.WorldToScreenPoint({1.5f, -1.5f, 0}, {kWidth, kHeight});
  EXPECT_LT(tl.y, br.y);
  for (glm::vec3 p : {tl, br, glm::vec3(2, 2, 0)}) {
    // Rows are packed from the top with three bytes per pixel: at a width of 180, pixel (2, 2)
    // starts at byte (2 * 180 + 2) * 3 = 1086.
    const std::size_t i = (static_cast<std::size_t>(p.y) * w + static_cast<std::size_t>(p.x)) * 3;
    // PNG is lossless and no frame ran since the capture, so the bytes must match exactly.
    EXPECT_EQ(glm::u8vec3(png[i], png[i + 1], png[i + 2]), s.At(int(p.x), int(p.y)));
  }
  EXPECT_LE(ColorDistance(s.At(int(tl.x), int(tl.y)), {1, 0.5f, 0, 1}), 2);
  EXPECT_LE(ColorDistance(s.At(int(br.x), int(br.y)), {0, 0.5f, 1, 1}), 2);
  stbi_image_free(png);
  // Only the picture is left: the temporary file was renamed into place.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  std::filesystem::remove_all(dir);
}

// Off the frame, the picture is copied on the GPU and taken in a later frame: it is still the
// frame that asked for it, not the one drawn when the copy is taken.
TEST_F(RenderFrames, OffFrameCaptureIsTheFrameThatAskedForIt) {
  Scene& scene = engine_->activeScene();
  Camera& cam = AddCamera({0, 0, 6}, {0, 0, 0});
  cam.backgroundColor = glm::vec4(0.1f, 0.1f, 0.1f, 1);
  auto material = Unlit({1, 0.5f, 0, 1});
  Quad(scene, {-1.5f, 1.5f, 0}, {2, 2, 1}, material);
  render_->SetOffFrameWriter(MakeThreadedPngWriter());
  Frames(1);
  const auto dir = std::filesystem::temp_directory_path() / ("qm_offframe_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "Screenshot.png").string();
  // A UI pass over the scene, drawn from a texture.
  Texture checker(2, 2, TextureFormat::Alpha8, {255, 0, 0, 255});
  checker.SetSmooth(false);
  TexturedQuad painter;
  painter.texture = &checker;
  render_->SetUiPainter(&painter);
  // Asked at the frame's end, as the share picture is; the frame after it is green.
  CaptureResult r;
  ScreenPixels asking;  // the frame as drawn
  struct Holder : Component {};
  Holder& holder = scene.CreateObject("Asker").AddComponent<Holder>();
  auto ask = [&]() -> Routine {
    co_await EndOfFrame{};
    r = render_->CaptureScreenOffFrame(path);
    render_->ReadScreen(asking);
    material->SetColor(glm::vec4(0, 1, 0, 1));
  };
  holder.StartRoutine(ask());
  Frames(1);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.width, kWidth);
  EXPECT_EQ(r.height, kHeight);
  // Read in the asking frame, the writer would have it by now; off it, only a later frame hands it over.
  ::usleep(50000);
  EXPECT_FALSE(std::filesystem::exists(path)) << "the screen was read in the frame that asked for it";
  int w = 0, h = 0;
  const std::vector<std::uint8_t> png = FramesUntilWritten(path, w, h);
  ASSERT_FALSE(png.empty()) << "no picture written";
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);
  // The quad top left, the right way up; the later frame has it green.
  const glm::vec3 quad = cam.WorldToScreenPoint({-1.5f, 1.5f, 0}, {kWidth, kHeight});
  const auto at = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)) * 3;
    return glm::u8vec3(png[i], png[i + 1], png[i + 2]);
  };
  EXPECT_LE(ColorDistance(at(int(quad.x), int(quad.y)), {1, 0.5f, 0, 1}), 2);
  EXPECT_LE(ColorDistance(at(int(quad.x), kHeight - 1 - int(quad.y)), {0.1f, 0.1f, 0.1f, 1}), 2);
  EXPECT_LE(ColorDistance(Screen().At(int(quad.x), int(quad.y)), {0, 1, 0, 1}), 2);
  EXPECT_EQ(png, asking.rgb) << "the picture is not the frame as drawn";
  render_->SetUiPainter(nullptr);
  std::filesystem::remove_all(dir);
}

// Once the frame is over, what it was drawn from may be gone: a capture then reads the screen as
// it is rather than drawing the frame again (a sanitizer build sees any use of the freed material).
TEST_F(RenderFrames, OffFrameCaptureAfterTheFrameReadsTheScreen) {
  Scene& scene = engine_->activeScene();
  Camera& cam = AddCamera({0, 0, 6}, {0, 0, 0});
  cam.backgroundColor = glm::vec4(0.1f, 0.1f, 0.1f, 1);
  GameObject& quad = Quad(scene, {0, 0, 0}, {2, 2, 1}, Unlit({1, 0.5f, 0, 1}));
  render_->SetOffFrameWriter(MakeThreadedPngWriter());
  Frames(1);
  Destroy(&quad);
  Frames(1);  // drawn with the quad, which is freed at the frame's end
  const ScreenPixels drawn = Screen();
  const auto dir = std::filesystem::temp_directory_path() / ("qm_afterframe_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "Screenshot.png").string();
  const CaptureResult r = render_->CaptureScreenOffFrame(path);
  ASSERT_TRUE(r.ok) << r.error;
  int w = 0, h = 0;
  EXPECT_EQ(FramesUntilWritten(path, w, h), drawn.rgb) << "the picture is not the screen";
  std::filesystem::remove_all(dir);
}

TEST_F(RenderFrames, UiPassDrawsOverTheSceneInsideTheGameScreen) {
  Scene& scene = engine_->activeScene();
  AddCamera({0, 0, 6}, {0, 0, 0}).backgroundColor = glm::vec4(0, 0, 1, 1);
  Quad(scene, {0, 0, 0}, {20, 20, 1}, Unlit({1, 0, 0, 1}));
  struct Painter : UiPainter {
    void PaintUi(UiDrawList& out, glm::ivec2) override {
      const glm::u8vec4 c(0, 255, 0, 255);
      out.vertices = {{{10, 10}, {0, 0}, c}, {{50, 10}, {1, 0}, c}, {{50, 30}, {1, 1}, c}, {{10, 30}, {0, 1}, c}};
      out.indices = {0, 1, 2, 0, 2, 3};
      // One command draws all six indices, the two triangles of the rectangle, with no texture.
      out.commands = {UiCommand{nullptr, 0, 6}};
    }
  } painter;
  render_->SetUiPainter(&painter);
  // The game's screen is a 120-pixel-wide column in the middle of the framebuffer.
  render_->SetTarget({kWidth, kHeight, {30, 0, 120, kHeight}, context_->framebuffer()});
  Frames(1);
  // The painter is a local of this test, so the renderer has to let go of it before it is
  // destroyed.
  render_->SetUiPainter(nullptr);
  // ReadScreen returns the game's screen only.
  const ScreenPixels& s = Screen();
  ASSERT_EQ(s.width, 120);
  // The UI's coordinates start at the column's left edge, not the framebuffer's. Otherwise the
  // rectangle would cover only x below 20 here and this pixel would be red.
  EXPECT_LE(ColorDistance(s.At(30, 20), {0, 1, 0, 1}), 1);
  EXPECT_LE(ColorDistance(s.At(80, 100), {1, 0, 0, 1}), 1);
  render_->SetTarget({kWidth, kHeight, {0, 0, kWidth, kHeight}, context_->framebuffer()});
}

// The UI atlas changes a few rows at a time, often in frames one after another: each change goes
// to a GL texture the frame before did not draw with (writing into that one waits for it to be
// drawn), and whichever one a frame draws with holds every change made before it.
TEST_F(RenderFrames, TextureChangedFrameAfterFrameShowsEveryChange) {
  AddCamera({0, 0, 6}, {0, 0, 0}).backgroundColor = glm::vec4(0, 0, 0, 1);
  // 4x4 alpha texels drawn 10x10 pixels each at (10, 10).
  Texture texture(4, 4, TextureFormat::Alpha8, std::vector<std::uint8_t>(16, 0));
  texture.SetSmooth(false);
  TexturedQuad painter;
  painter.texture = &texture;
  render_->SetUiPainter(&painter);
  const auto drawnTexture = [] {
    GLint id = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
    return id;
  };
  const auto setRow = [&](int row, std::uint8_t value) {
    std::fill_n(texture.mutablePixels().begin() + row * 4, 4, value);
    texture.MarkRowsChanged(row, row + 1);
  };
  Frames(1);
  GLint last = drawnTexture();
  // Each step changes one row and runs one frame; `covered` is the rows the frame must show.
  const struct {
    int row;
    std::uint8_t value;
    std::array<bool, 4> covered;
  } steps[] = {
      {0, 255, {true, false, false, false}},
      {2, 255, {true, false, true, false}},   // the texture drawn two frames ago missed row 0
      {0, 0, {false, false, true, false}},
      {3, 255, {false, false, true, true}},
  };
  for (const auto& step : steps) {
    setRow(step.row, step.value);
    Frames(1);
    const GLint drawn = drawnTexture();
    EXPECT_NE(drawn, last) << "row " << step.row << " went into the texture the frame before drew with";
    last = drawn;
    const ScreenPixels& s = Screen();
    for (int row = 0; row < 4; ++row) {
      const glm::vec4 expected = step.covered[static_cast<std::size_t>(row)] ? glm::vec4(1) : glm::vec4(0, 0, 0, 1);
      EXPECT_LE(ColorDistance(s.At(25, 15 + row * 10), expected), 1) << "after row " << step.row << ", row " << row;
    }
  }
  // Unchanged, it is drawn with the same texture.
  Frames(1);
  EXPECT_EQ(drawnTexture(), last);
  render_->SetUiPainter(nullptr);
}

// What a lost context leaves behind: no buffer, vertex array, texture, program or shader of any
// earlier name. Deleting them all by hand is what the browser does to a lost WebGL context's.
int DropAllGlObjects(bool countOnly) {
  // A program in use is only marked for deletion and keeps its name, so it is unbound first.
  glUseProgram(0);
  int live = 0;
  // GL offers no list of live objects, so names are tried one by one up to 65535. Framebuffers and
  // renderbuffers are left alone.
  for (GLuint id = 1; id < 65536; ++id) {
    // The comma expression deletes the object and yields 1, so both modes return the number found
    // and counting changes nothing.
    if (glIsBuffer(id)) live += countOnly ? 1 : (glDeleteBuffers(1, &id), 1);
    if (glIsVertexArray(id)) live += countOnly ? 1 : (glDeleteVertexArrays(1, &id), 1);
    if (glIsTexture(id)) live += countOnly ? 1 : (glDeleteTextures(1, &id), 1);
    if (glIsProgram(id)) live += countOnly ? 1 : (glDeleteProgram(id), 1);
    // Shaders come after programs, because a shader attached to a live program outlasts its own
    // deletion.
    if (glIsShader(id)) live += countOnly ? 1 : (glDeleteShader(id), 1);
  }
  return live;
}

TEST_F(RenderFrames, LostContextDrawsNothingThenTheSamePictureOnceRestored) {
  Scene& scene = engine_->activeScene();
  Camera& cam = AddCamera({0, 14, 9}, {0, 0, 0});
  cam.clearMode = ClearMode::Background;
  cam.backgroundMaterial = std::make_shared<Material>(ShaderKind::Background);
  cam.backgroundMaterial->SetColor("_TopColor", {0.3f, 0.5f, 0.9f, 1});
  cam.backgroundMaterial->SetColor("_BottomColor", {0.8f, 0.9f, 1.0f, 1});
  auto orange = std::make_shared<Material>(ShaderKind::Lit, glm::vec4(1.0f, 0.55f, 0.2f, 1));
  for (int s = 0; s < 8; ++s) {
    GameObject& seg = scene.CreateObject("Part");
    seg.transform().SetLocalEulerAngles({0, 45.0f * s, 0});
    seg.AddComponent<MeshRenderer>(ContentMeshes::Get().RingSegment(8), orange);
  }
  Quad(scene, {0, 1, 2}, {2, 2, 1}, Unlit({0, 1, 0, 0.5f}, true));
  // The UI pass samples an atlas-like texture: a 4x4 alpha checker over 40x40 pixels.
  std::vector<std::uint8_t> checker(16);
  for (int i = 0; i < 16; ++i) checker[i] = ((i % 4) + (i / 4)) % 2 ? 255 : 0;
  Texture atlas(4, 4, TextureFormat::Alpha8, checker);
  atlas.SetSmooth(false);
  TexturedQuad painter;
  painter.texture = &atlas;
  painter.color = {255, 0, 255, 255};
  render_->SetUiPainter(&painter);
  Frames(1);
  const ScreenPixels before = Screen();
  // The picture has each part: the atlas's covered and clear texels, the ring, the sky.
  EXPECT_LE(ColorDistance(before.At(25, 15), {1, 0, 1, 1}), 1) << "a covered texel is missing";
  EXPECT_GT(ColorDistance(before.At(15, 15), {1, 0, 1, 1}), 100) << "a clear texel is covered";
  EXPECT_GT(PixelAt(cam, {4.3f, 0.25f, 0}).r, 200) << "the ring is missing";

  render_->OnContextLost();
  DropAllGlObjects(false);
  Frames(2);
  EXPECT_TRUE(render_->contextLost());
  EXPECT_EQ(render_->stats().drawCalls, 0u);
  EXPECT_GT(render_->stats().visible, 0u);  // the scene is still laid out
  ScreenPixels none;
  EXPECT_FALSE(render_->ReadScreen(none));
  EXPECT_EQ(DropAllGlObjects(true), 0) << "the renderer made GL objects while its context was lost";

  std::string error;
  ASSERT_TRUE(render_->OnContextRestored(error)) << error;
  Frames(1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  const ScreenPixels after = Screen();
  render_->SetUiPainter(nullptr);
  ASSERT_EQ(after.rgb.size(), before.rgb.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < before.rgb.size(); ++i) differing += before.rgb[i] != after.rgb[i];
  EXPECT_EQ(differing, 0u) << "the restored renderer drew another picture";
}

// Checked at first use, the programs a scene has not drawn with yet are checked one a frame while
// frames show no scene (a loading view), so a scene's first frames find them checked; not in the
// first such frame after a scene's, which would wait for the GPU to draw that one.
TEST_F(RenderFrames, FramesWithoutASceneCheckTheProgramsAheadOneAFrame) {
  struct Case {
    ShaderChecks checks;
    std::vector<bool> sceneInFrame;
    std::vector<std::uint32_t> leftAfterEachFrame;
  };
  const Case cases[] = {
      {ShaderChecks::kAtFirstUse, {false, false, false, false, false, false}, {4, 3, 2, 1, 0, 0}},
      {ShaderChecks::kAtFirstUse, {true, false, false, true, false, false}, {5, 5, 4, 4, 4, 3}},
      {ShaderChecks::kAtOnce, {false, true, false}, {0, 0, 0}},
  };
  CameraPass empty;
  empty.view.clearMode = ClearMode::SolidColor;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.checks == ShaderChecks::kAtOnce ? "at once" : "at first use")
                                      << ", first frame with a scene " << c.sceneInFrame[0]);
    GlBackendResult r = CreateGlBackend(c.checks);
    ASSERT_TRUE(r.backend) << r.error;
    for (std::size_t i = 0; i < c.sceneInFrame.size(); ++i) {
      RenderFrame frame;
      frame.target = RenderTarget{kWidth, kHeight, {0, 0, kWidth, kHeight}, context_->framebuffer()};
      if (c.sceneInFrame[i]) frame.cameras = std::span<const CameraPass>(&empty, 1);
      r.backend->Draw(frame);
      EXPECT_EQ(r.backend->stats().uncheckedPrograms, c.leftAfterEachFrame[i]) << "frame " << i;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  // Drawn after them, a scene is drawn as ever.
  Camera& cam = AddCamera({0, 0, 5}, {0, 0, 0});
  cam.clearMode = ClearMode::SolidColor;
  cam.backgroundColor = {0, 0, 0, 1};
  Quad(engine_->activeScene(), {0, 0, 0}, {2, 2, 1}, Unlit({0, 1, 0, 1}));
  Frames(1);
  EXPECT_LE(ColorDistance(PixelAt(cam, {0, 0, 0}), {0, 1, 0, 1}), 2);
}

TEST_F(RenderFrames, NullAndGlRenderersSeeTheSameBoundsAndVisibleSet) {
  TowerShowcaseOptions o;
  o.rings = 30;
  o.liveParticles = 50;
  BuildTowerShowcase(engine_->activeScene(), o);
  // The same size gives both renderers the same view shape, without which their culling could
  // differ.
  auto null = CreateNullRenderSystem(kWidth, kHeight);
  // Both systems run in the same frames and so see the same particles and transforms.
  engine_->AddSystem(*null);
  Frames(3);
  // The engine outlives this local system, so it is removed before it is destroyed. Its statistics
  // and passes can still be read.
  engine_->RemoveSystem(*null);
  const RenderStats& g = render_->stats();
  const RenderStats& n = null->stats();
  EXPECT_GT(g.visible, 20u);
  EXPECT_GT(g.culled, 100u);  // a tall tower is mostly off screen
  EXPECT_EQ(g.visible, n.visible);
  EXPECT_EQ(g.culled, n.culled);
  EXPECT_EQ(g.batches, n.batches);
  EXPECT_EQ(g.drawCalls, g.batches);
  ASSERT_EQ(render_->passes().size(), 1u);
  ASSERT_EQ(null->passes().size(), 1u);
  const DrawList& a = render_->passes()[0].list;
  const DrawList& b = null->passes()[0].list;
  EXPECT_EQ(a.visible, b.visible);
  ASSERT_EQ(a.instances.size(), b.instances.size());
  for (std::size_t i = 0; i < a.instances.size(); ++i) {
    // Exact equality, and in the same order, holds only if both renderers lay out the scene by the
    // same calculation.
    ASSERT_EQ(a.instances[i].row0, b.instances[i].row0);
    ASSERT_EQ(a.instances[i].row1, b.instances[i].row1);
    ASSERT_EQ(a.instances[i].row2, b.instances[i].row2);
  }
}

}  // namespace
}  // namespace Quillmoor::testing
