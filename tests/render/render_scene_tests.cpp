// The GL-free scene side: bounds, materials shared or private, culling and batching, and the
// null renderer's capture.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>
#include <stb_image.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/trace.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace Quillmoor {
namespace {

// The corners come from the bits of i, so 5 (binary 101) gives x = 0.5, y = -0.5, z = 0.5. The
// eight vertices span a box of size 1 on each axis, which is what the bounds and culling tests
// rely on. The index list holds one triangle only, so the mesh must not be used where its surface
// matters.
std::shared_ptr<Mesh> UnitCube() {
  std::vector<Vertex> v;
  for (int i = 0; i < 8; ++i) v.push_back(Vertex{{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f}});
  return std::make_shared<Mesh>("cube", std::move(v), std::vector<std::uint16_t>{0, 1, 2});
}

TEST(Bounds, WorldBoxHoldsTheEightTransformedCorners) {
  // The box is off centre and has a different size on each axis, so mixed-up axes or a forgotten
  // centre change the result.
  const Bounds local{{-1, -0.5f, 0}, {2, 0.5f, 3}};
  // The last matrix mirrors z with a scale of -1, which turns a local minimum into a maximum.
  // Transforming just the two stored corners would fail there and in the oblique rotation; the box
  // has to be rebuilt from the extremes.
  const glm::mat4 cases[] = {
      glm::mat4(1.0f),
      glm::translate(glm::mat4(1.0f), {5, -2, 1}),
      glm::rotate(glm::mat4(1.0f), glm::radians(37.0f), glm::normalize(glm::vec3(1, 2, 3))),
      glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), {1, 2, 3}), glm::radians(-80.0f), {0, 1, 0}), {2, 0.5f, -1}),
  };
  for (const glm::mat4& m : cases) {
    Bounds expected;
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 c(i & 1 ? local.max.x : local.min.x, i & 2 ? local.max.y : local.min.y,
                        i & 4 ? local.max.z : local.min.z);
      const glm::vec3 w(m * glm::vec4(c, 1));
      // The first corner seeds the box, so the result does not depend on what a default Bounds
      // holds.
      if (i == 0) expected = Bounds{w, w};
      expected.Encapsulate(w);
    }
    const Bounds got = TransformBounds(local, m);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(got.min[k], expected.min[k], 1e-4f);
      EXPECT_NEAR(got.max[k], expected.max[k], 1e-4f);
    }
  }
}

class SceneTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts with its own engine and
  // scene, and objects left behind by one cannot reach the next.
  Engine engine;
  Scene& scene() { return engine.activeScene(); }
};

TEST_F(SceneTest, BoundsAskedRightAfterAScaleAlreadyReflectIt) {
  GameObject& parent = scene().CreateObject("Parent");
  GameObject& child = parent.AddChild("Child");
  auto& r = child.AddComponent<MeshRenderer>(UnitCube(), std::make_shared<Material>());
  // Reading the bounds before anything moves matters: a value cached by this call would show up as
  // stale in the checks below.
  EXPECT_EQ(r.bounds().size(), glm::vec3(1.0f));
  child.transform().SetLocalScale({1, 24, 1});
  EXPECT_NEAR(r.bounds().size().y, 24.0f, 1e-5f);
  parent.transform().SetPosition({0, -3, 0});
  parent.transform().SetLocalEulerAngles({0, 0, 90});  // the tall axis now lies along X
  // The child sits at the parent's origin, so the turn leaves its centre at y = -3 and only swaps
  // its extents: 1 x 24 x 1 becomes 24 x 1 x 1.
  const Bounds b = r.bounds();
  EXPECT_NEAR(b.size().x, 24.0f, 1e-4f);
  EXPECT_NEAR(b.size().y, 1.0f, 1e-4f);
  EXPECT_NEAR(b.center().y, -3.0f, 1e-4f);
}

TEST_F(SceneTest, PrivateMaterialCopyLeavesSharedMaterialAndOtherRenderersAlone) {
  auto shared = std::make_shared<Material>(ShaderKind::Lit, glm::vec4(0.5f, 0.5f, 0.5f, 1));
  shared->SetFloat("_Glossiness", 0.9f);
  auto& a = scene().CreateObject("A").AddComponent<MeshRenderer>(UnitCube(), shared);
  auto& b = scene().CreateObject("B").AddComponent<MeshRenderer>(UnitCube(), shared);
  EXPECT_EQ(a.drawnMaterial(), shared.get());
  // The first call to material() makes the private copy, and from then on drawnMaterial() returns
  // that copy instead of the shared one. Code that only wants to read should use drawnMaterial()
  // or sharedMaterial(), which leave the renderer on the shared asset.
  a.material().SetColor({0, 0, 0, 1});
  EXPECT_TRUE(a.hasPrivateMaterial());
  EXPECT_EQ(a.drawnMaterial()->color(), glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(a.drawnMaterial()->GetFloat("_Glossiness"), 0.9f);  // the copy keeps the rest
  EXPECT_EQ(a.sharedMaterial(), shared);                          // the shared asset is still reachable
  EXPECT_EQ(shared->color(), glm::vec4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(b.drawnMaterial(), shared.get());
  // Material() again returns the same copy, not a fresh one.
  a.material().SetColor("_Color", {1, 0, 0, 1});
  // The named property "_Color" and the unnamed color() are the same value, so either way of
  // writing it is seen by the other.
  EXPECT_EQ(a.drawnMaterial()->color(), glm::vec4(1, 0, 0, 1));
  // A new shared material replaces the copy.
  auto other = std::make_shared<Material>(ShaderKind::Unlit);
  // Setting a shared material discards the private copy along with the edits made to it.
  a.SetSharedMaterial(other);
  EXPECT_FALSE(a.hasPrivateMaterial());
  EXPECT_EQ(a.drawnMaterial(), other.get());
}

TEST(Material, NamedPropertiesAndCopies) {
  Material m(ShaderKind::Background);
  m.SetColor("_TopColor", {1, 0, 0, 1});
  m.SetColor("_TopColor", {0, 1, 0, 1});
  m.SetFloat("_Rim", 0.2f);
  EXPECT_EQ(m.GetColor("_TopColor"), glm::vec4(0, 1, 0, 1));
  // The second argument is the fallback for a name that was never set. The next check also shows
  // that asking with a fallback does not store it.
  EXPECT_EQ(m.GetColor("_BottomColor", {0, 0, 1, 1}), glm::vec4(0, 0, 1, 1));
  EXPECT_FALSE(m.HasColor("_BottomColor"));
  // Copying a material copies its property values, so later writes to the copy do not reach the
  // source.
  Material copy = m;
  copy.SetColor("_TopColor", {1, 1, 1, 1});
  EXPECT_EQ(m.GetColor("_TopColor"), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(copy.GetFloat("_Rim"), 0.2f);
}

// A camera at +Z looking at the origin.
CameraView FrontView() {
  Lens lens;
  lens.farClip = 100.0f;
  return MakeCameraView(glm::translate(glm::mat4(1.0f), {0, 0, 10}), lens, 0.5625f);
}

TEST_F(SceneTest, CameraProjectsPointsForBothLensesAndViewports) {
  GameObject& obj = scene().CreateObject("Camera");
  obj.transform().SetPosition({0, 0, 10});
  Camera& cam = obj.AddComponent<Camera>();
  const glm::ivec2 screen(100, 200);
  EXPECT_EQ(glm::vec2(cam.WorldToScreenPoint({0, 0, 0}, screen)), glm::vec2(50, 100));
  // The z of a screen point is the distance in front of the camera in world units: camera at z =
  // 10, point at z = 0, so 10.
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 0}, screen).z, 10.0f, 1e-5f);
  // Up in the world is up on the screen (smaller y), right is right.
  const glm::vec3 p = cam.WorldToScreenPoint({1, 1, 0}, screen);
  EXPECT_GT(p.x, 50.0f);
  EXPECT_LT(p.y, 100.0f);
  cam.lens.orthographic = true;
  cam.lens.orthographicSize = 4.0f;  // half height 4, half width 2 on a 1:2 screen
  // The point (2, 4) lies on the top right corner of the orthographic view, so it lands at x =
  // 100, y = 0, since y counts down from the top.
  EXPECT_NEAR(cam.WorldToScreenPoint({2, 4, 0}, screen).x, 100.0f, 1e-3f);
  EXPECT_NEAR(cam.WorldToScreenPoint({2, 4, 0}, screen).y, 0.0f, 1e-3f);
  EXPECT_NEAR(cam.WorldToScreenPoint({0, -4, -30}, screen).y, 200.0f, 1e-3f);  // no perspective
  cam.viewport = ViewportRect{0.5f, 0.0f, 0.5f, 1.0f};  // right half of the screen
  // The viewport covers x from 50 to 100, so a point on the view axis lands in its middle, 75.
  // Results are in pixels of the whole screen, not relative to the viewport.
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 0}, screen).x, 75.0f, 1e-3f);
  EXPECT_EQ(Camera::Main(), &cam);
}

TEST(DrawLists, CullBatchAndSortBackToFront) {
  const CameraView view = FrontView();
  auto mesh = UnitCube();
  auto opaqueA = std::make_shared<Material>(), opaqueB = std::make_shared<Material>();
  auto glass = std::make_shared<Material>(ShaderKind::Unlit);
  glass->SetTransparent(true);
  DrawListBuilder builder;
  DrawList list;
  builder.Begin(view);
  DrawItemId id = 1;
  // Returns what AddMesh reports: true when the item is kept, false when it is culled. The world
  // bounds are passed in beside the matrix, so a caller must keep the two in step. Ids advance for
  // culled items too.
  auto add = [&](const Material& m, glm::vec3 pos) {
    const glm::mat4 w = glm::translate(glm::mat4(1.0f), pos);
    return builder.AddMesh(mesh.get(), &m, w, TransformBounds(mesh->bounds(), w), glm::vec4(1.0f), id++);
  };
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(add(*opaqueA, {0, float(i) - 2, 0}));
  // opaqueB has the same default contents as opaqueA but is another object. Batches go by material
  // identity, so this cube gets a batch of its own.
  EXPECT_TRUE(add(*opaqueB, {1, 0, 0}));
  EXPECT_FALSE(add(*opaqueA, {0, 60, 0}));   // above the view
  EXPECT_FALSE(add(*opaqueA, {0, 0, 30}));   // behind the camera
  EXPECT_TRUE(add(*glass, {0, 0, 5}));       // near
  EXPECT_TRUE(add(*glass, {0, 0, -20}));     // far
  EXPECT_TRUE(add(*glass, {0, 0, 0}));       // middle
  builder.Finish(list);
  // Eleven items went in: five and one opaque plus three glass make the nine visible, and two were
  // culled.
  EXPECT_EQ(list.culled, 2u);
  EXPECT_EQ(list.visible.size(), 9u);
  ASSERT_EQ(list.opaque.size(), 2u);
  // The order of the opaque batches is not part of the contract here, so the counts are sorted
  // before comparing.
  std::uint32_t counts[2] = {list.opaque[0].instanceCount, list.opaque[1].instanceCount};
  std::sort(counts, counts + 2);
  EXPECT_EQ(counts[0], 1u);
  EXPECT_EQ(counts[1], 5u);
  // Transparent items: far, middle, near. Neighbours sharing mesh and material merge, but
  // only while they stay in depth order, so all three end up in one batch here, in order.
  ASSERT_EQ(list.transparent.size(), 1u);
  const DrawBatch& t = list.transparent[0];
  ASSERT_EQ(t.instanceCount, 3u);
  // row2.w is the z translation of the instance's matrix. The glass cubes were added at z = 5,
  // -20, 0 and come out as -20, 0, 5, farthest from the camera at z = 10 first.
  EXPECT_FLOAT_EQ(list.instances[t.firstInstance].row2.w, -20.0f);
  EXPECT_FLOAT_EQ(list.instances[t.firstInstance + 1].row2.w, 0.0f);
  EXPECT_FLOAT_EQ(list.instances[t.firstInstance + 2].row2.w, 5.0f);
}

// A renderer's own tint rides on its instance; below full opacity it goes with the blended
// items while its neighbours on the same shared material stay opaque.
TEST_F(SceneTest, ARenderersFadedTintIsDrawnBlendedWithoutTouchingTheSharedMaterial) {
  auto null = CreateNullRenderSystem(90, 160);
  engine.AddSystem(*null);
  GameObject& cam = scene().CreateObject("Camera");
  cam.transform().SetPosition({0, 0, 10});
  cam.AddComponent<Camera>();
  auto shared = std::make_shared<Material>();
  auto& solid = scene().CreateObject("Solid").AddComponent<MeshRenderer>(UnitCube(), shared);
  GameObject& fadedObject = scene().CreateObject("Faded");
  fadedObject.transform().SetPosition({2, 0, 0});
  auto& faded = fadedObject.AddComponent<MeshRenderer>(UnitCube(), shared);
  faded.tint = {1.0f, 1.0f, 1.0f, 0.25f};
  engine.RunFrame(1.0 / 60.0);
  const DrawList& list = null->passes()[0].list;
  // Both renderers share mesh and material, so they would merge into one batch; the tint's alpha
  // of 0.25 alone sends one of them to the transparent list.
  ASSERT_EQ(list.opaque.size(), 1u);
  ASSERT_EQ(list.transparent.size(), 1u);
  EXPECT_EQ(list.instances[list.transparent[0].firstInstance].tint.a, 0.25f);
  EXPECT_EQ(list.instances[list.opaque[0].firstInstance].tint.a, 1.0f);
  EXPECT_FALSE(shared->transparent());
  // Setting a tint does not create a private material, unlike a call to material().
  EXPECT_FALSE(solid.hasPrivateMaterial() || faded.hasPrivateMaterial());
}

TEST_F(SceneTest, InactiveOrDisabledRenderersAreNotDrawn) {
  auto null = CreateNullRenderSystem(90, 160);
  engine.AddSystem(*null);
  GameObject& cam = scene().CreateObject("Camera");
  cam.transform().SetPosition({0, 0, 10});
  cam.AddComponent<Camera>();
  GameObject& a = scene().CreateObject("A");
  auto& ra = a.AddComponent<MeshRenderer>(UnitCube(), std::make_shared<Material>());
  auto& rb = scene().CreateObject("B").AddComponent<MeshRenderer>(UnitCube(), std::make_shared<Material>());
  // Runs a whole frame and returns the ids by value, so each call reflects the scene as it is now
  // and an earlier result is not changed by a later frame.
  auto visible = [&] {
    engine.RunFrame(1.0 / 60.0);
    return null->passes()[0].list.visible;
  };
  EXPECT_EQ(visible().size(), 2u);
  a.SetActive(false);
  // A renderer's draw item id is its own address, which lets the test tell which of the two was
  // left.
  EXPECT_EQ(visible(), std::vector<DrawItemId>{reinterpret_cast<DrawItemId>(&rb)});
  a.SetActive(true);
  rb.SetEnabled(false);
  EXPECT_EQ(visible(), std::vector<DrawItemId>{reinterpret_cast<DrawItemId>(&ra)});
  // The mesh is taken away while the renderer is still disabled. Once it is enabled again, the
  // missing mesh is the only reason left for it not to be drawn.
  rb.SetSharedMesh(nullptr);
  rb.SetEnabled(true);
  EXPECT_EQ(visible().size(), 1u);  // nothing to draw without a mesh
  // The engine belongs to the fixture and outlives the local null, so the system is taken out
  // before the test body ends.
  engine.RemoveSystem(*null);
}

TEST_F(SceneTest, NullRendererCapturesTheBackgroundAtScreenSize) {
  auto null = CreateNullRenderSystem(90, 160);
  engine.AddSystem(*null);
  Camera& cam = scene().CreateObject("Camera").AddComponent<Camera>();
  cam.clearMode = ClearMode::Background;
  cam.backgroundMaterial = std::make_shared<Material>(ShaderKind::Background);
  cam.backgroundMaterial->SetColor("_TopColor", {1, 1, 0, 1});
  cam.backgroundMaterial->SetColor("_BottomColor", {0, 0, 1, 1});
  engine.RunFrame(1.0 / 60.0);
  // The process id in the name keeps test processes running side by side out of each other's
  // files.
  const auto dir = std::filesystem::temp_directory_path() / ("qm_null_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The folder "shots" is not created here, so the capture has to make it for the check on r.ok to
  // pass.
  const std::string path = (dir / "shots" / "Screenshot.png").string();
  // The trace is open only around the capture, so its first line must be the screenshot event. It
  // is closed before the file is read back.
  ASSERT_TRUE(Trace::Open((dir / "trace.jsonl").string()));
  const CaptureResult r = CaptureScreenshot(path);  // through the current render system
  Trace::Close();
  ASSERT_TRUE(r.ok) << r.error;
  {
    std::ifstream trace(dir / "trace.jsonl");
    std::string line;
    std::getline(trace, line);
    EXPECT_NE(line.find("\"screenshot\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"path\":\"" + path + "\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"width\":90"), std::string::npos) << line;
    EXPECT_NE(line.find("\"height\":160"), std::string::npos) << line;
  }
  int w = 0, h = 0, ch = 0;
  // A channel request of 0 keeps the file's own count, so the check for 3 below proves the PNG was
  // written without alpha.
  unsigned char* png = stbi_load(path.c_str(), &w, &h, &ch, 0);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, 90);
  EXPECT_EQ(h, 160);
  EXPECT_EQ(ch, 3);
  EXPECT_GT(png[0], 245);                     // top row yellow
  EXPECT_LT(png[2], 10);
  // Row 159 is the last of 160, and 159 * 90 * 3 + 2 is the blue byte of its first pixel. The
  // limits of 245 and 10 leave room for a gradient that does not quite reach its end colours in
  // the outer rows.
  EXPECT_GT(png[(159 * 90) * 3 + 2], 245);    // bottom row blue
  stbi_image_free(png);
  // A folder that cannot be written gives an error value and leaves nothing behind.
  std::filesystem::create_directories(dir / "blocked");
  // Read and execute stay on so that the folder can still be listed by is_empty; only creating
  // files in it is refused.
  std::filesystem::permissions(dir / "blocked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const CaptureResult bad = null->CaptureScreen((dir / "blocked" / "x.png").string());
  if (::geteuid() != 0) {  // root writes anywhere
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.error.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir / "blocked"));
  }
  // The owner's rights are put back before remove_all clears the tree.
  std::filesystem::permissions(dir / "blocked", std::filesystem::perms::owner_all);
  // A UI painter that can draw in software puts the UI over the headless picture.
  struct Overlay : UiPainter {
    void PaintUi(UiDrawList&, glm::ivec2) override {}
    // Marks only the first pixel, so the checks can tell a painter drawn over the picture, with
    // (1, 0) still yellow, from one that replaced it.
    void DrawOver(ScreenPixels& p) const override { p.rgb[0] = p.rgb[1] = p.rgb[2] = 7; }
  } overlay;
  null->SetUiPainter(&overlay);
  ScreenPixels withUi;
  ASSERT_TRUE(null->ReadScreen(withUi));
  EXPECT_EQ(withUi.At(0, 0), glm::u8vec3(7, 7, 7));
  EXPECT_GT(withUi.At(1, 0).r, 245);
  // The overlay is a local that null refers to by pointer, so it is detached before going out of
  // scope.
  null->SetUiPainter(nullptr);
  EXPECT_FALSE(null->CaptureScreen((dir / "shots").string()).ok);  // a folder is in the way
  std::filesystem::remove_all(dir);
  engine.RemoveSystem(*null);
}

// A backend holding an older revision uploads the rows changed since, however many revisions
// came between (an atlas page changed in frames that did not draw with it).
TEST(Texture, RowsChangedSinceAnyHeldRevisionSpanEveryChangeAfterIt) {
  Texture t(4, 100, TextureFormat::Alpha8, std::vector<std::uint8_t>(400));
  const std::uint64_t whole = t.revision();
  t.MarkRowsChanged(10, 20);
  const std::uint64_t first = t.revision();
  t.MarkRowsChanged(50, 60);
  struct Case {
    std::uint64_t held;
    int from, to;
  };
  // Ranges are half open. Holding the first revision spans both changes, 10 to 60, including the
  // untouched rows 20 to 49 between them. Holding the current one gives the empty range 100 to
  // 100, and holding 0 asks for all the rows.
  for (const Case& c : {Case{whole, 10, 60}, Case{first, 50, 60}, Case{t.revision(), 100, 100}, Case{0, 0, 100}}) {
    // Starting from -1, which is no valid row, shows that the call writes both outputs even when
    // nothing changed.
    int from = -1, to = -1;
    t.RowsChangedSince(c.held, from, to);
    EXPECT_EQ(from, c.from) << "held " << c.held;
    EXPECT_EQ(to, c.to) << "held " << c.held;
  }
  // New pixels: every row again.
  t.SetPixels(4, 100, TextureFormat::Alpha8, std::vector<std::uint8_t>(400));
  int from = -1, to = -1;
  t.RowsChangedSince(first, from, to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 100);
}

}  // namespace
}  // namespace Quillmoor
