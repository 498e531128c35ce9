// Fixture for render tests on real GL: one EGL surfaceless context for the test program,
// a fresh engine and GL render system per test, and helpers to read what was drawn.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/gl/egl_offscreen.h"
#include "engine/render/gl/gl_render_system.h"

namespace Quillmoor::testing {

class GlRenderTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 180;
  static constexpr int kHeight = 320;

  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Runs frames (render included) and reads the screen back.
  void Frames(int n, double dt = 1.0 / 60.0);
  const ScreenPixels& Screen();
  // Pixel at a world point as this camera sees it.
  glm::u8vec3 PixelAt(const Camera& cam, const glm::vec3& world);
  // A camera at `position` looking at `target`.
  Camera& AddCamera(const glm::vec3& position, const glm::vec3& target);

  static std::unique_ptr<OffscreenGlContext> context_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<RenderSystem> render_;
  ScreenPixels screen_;
};

// Channel-wise distance, for "close to this colour" checks.
int ColorDistance(glm::u8vec3 a, glm::vec4 b);

}  // namespace Quillmoor::testing
