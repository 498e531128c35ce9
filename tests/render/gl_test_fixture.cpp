// GL render test fixture.
#include "gl_test_fixture.h"

#include <algorithm>
#include <cstdlib>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene.h"

namespace Quillmoor::testing {

// Keeps one GL context for the test program and builds a new engine and render system around each
// test. The context has to exist before SetUp, which targets its framebuffer. Frames then draws,
// and Screen and PixelAt read the result back.
std::unique_ptr<OffscreenGlContext> GlRenderTest::context_;

void GlRenderTest::SetUpTestSuite() {
  if (context_) return;
  auto r = OffscreenGlContext::Create(kWidth, kHeight);
  ASSERT_TRUE(r.context) << r.error;
  context_ = std::move(r.context);
}

// Leaves the context alive for a later suite to reuse.
void GlRenderTest::TearDownTestSuite() {}

void GlRenderTest::SetUp() {
  ASSERT_TRUE(context_);
  engine_ = std::make_unique<Engine>();
  RenderTarget t{kWidth, kHeight, {0, 0, kWidth, kHeight}, context_->framebuffer()};
  auto r = CreateGlRenderSystem(t);
  ASSERT_TRUE(r.system) << r.error;
  render_ = std::move(r.system);
  engine_->AddSystem(*render_);
}

void GlRenderTest::TearDown() {
  // Either pointer may be null when SetUp stopped at an assertion. The system leaves the engine
  // before both are destroyed.
  if (engine_ && render_) engine_->RemoveSystem(*render_);
  engine_.reset();
  render_.reset();
}

void GlRenderTest::Frames(int n, double dt) {
  for (int i = 0; i < n; ++i) engine_->RunFrame(dt);
}

const ScreenPixels& GlRenderTest::Screen() {
  EXPECT_TRUE(render_->ReadScreen(screen_));
  return screen_;
}

glm::u8vec3 GlRenderTest::PixelAt(const Camera& cam, const glm::vec3& world) {
  const glm::vec3 p = cam.WorldToScreenPoint(world, {kWidth, kHeight});
  // A point outside the view reads the nearest edge pixel.
  const int x = std::clamp(static_cast<int>(p.x), 0, kWidth - 1);
  const int y = std::clamp(static_cast<int>(p.y), 0, kHeight - 1);
  return Screen().At(x, y);
}

Camera& GlRenderTest::AddCamera(const glm::vec3& position, const glm::vec3& target) {
  GameObject& obj = engine_->activeScene().CreateObject("Camera");
  obj.transform().SetPosition(position);
  glm::vec3 up(0, 1, 0);
  // An up vector parallel to the view gives no sideways axis, so a camera looking straight down
  // uses -Z as up.
  if (std::abs(glm::dot(glm::normalize(target - position), up)) > 0.99f) up = glm::vec3(0, 0, -1);
  obj.transform().SetRotation(glm::quatLookAtRH(glm::normalize(target - position), up));
  return obj.AddComponent<Camera>();
}

int ColorDistance(glm::u8vec3 a, glm::vec4 b) {
  // Adding 0.5 rounds to the nearest level: 0.5 becomes 128. Alpha is dropped.
  const glm::ivec3 bb(glm::clamp(b, 0.0f, 1.0f) * 255.0f + 0.5f);
  const glm::ivec3 aa(a);
  return std::max({std::abs(aa.x - bb.x), std::abs(aa.y - bb.y), std::abs(aa.z - bb.z)});
}

}  // namespace Quillmoor::testing
