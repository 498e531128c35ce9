// ThrownPartFader: age, size and see-through rule of each thrown piece.
#include "gameplay/thrown_part_fader.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "gameplay/player_controller.h"
#include "gameplay/stack_controller.h"
#include "gameplay/stack_part_controller.h"
#include "scene/pool_manager.h"

namespace Quillmoor {

// Each late update walks the pool's shattered, still active rings and works out each visible
// piece's opacity and scale afresh from its age since the throw. ProjectBox supplies the screen
// rectangles that show whether a piece nearer than the ball covers it, which caps its opacity. A
// fully faded piece has its renderer disabled, and later updates skip it while it stays so.
ScreenExtent ProjectBox(const glm::mat4& viewProjection, const Bounds& box) {
  ScreenExtent out;
  // Starts inverted, so the first usable corner sets both ends.
  out.min = glm::vec2(1e9f);
  out.max = glm::vec2(-1e9f);
  out.inFront = true;
  const glm::vec3 lo = box.min, hi = box.max;
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the corner: 5 (binary 101) takes hi.x, lo.y and hi.z.
    const glm::vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    const glm::vec4 clip = viewProjection * glm::vec4(corner, 1.0f);
    // Dividing by a zero or negative w would give a meaningless or mirrored point, so the corner
    // is left out.
    if (clip.w <= 1e-4f) {
      out.inFront = false;
      continue;
    }
    const glm::vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    out.min = glm::min(out.min, ndc);
    out.max = glm::max(out.max, ndc);
  }
  return out;
}

void ThrownPartFader::LateUpdate() {
  PoolManager* pool = PoolManager::Instance();
  const PlayerController* ball = PlayerController::Instance();
  if (!pool || !viewCamera) return;
  const RenderSystem* render = RenderSystem::Current();
  glm::ivec2 screen = render ? render->screenSize() : glm::ivec2(0);
  if (screen.x <= 0 || screen.y <= 0) screen = {9, 16};
  const CameraView view = viewCamera->View(screen);
  // The ball on screen, when it is shown.
  ScreenExtent ballExtent;
  float ballDepth = 0.0f;
  if (ball && ball->meshRenderer && ball->meshRenderer->enabled()) {
    const Bounds b = ball->meshRenderer->bounds();
    ballExtent = ProjectBox(view.viewProjection, b);
    ballDepth = glm::dot(b.center() - view.position, view.forward);
  }
  const double now = Time::GameTime();
  // The floor keeps the division below finite when fadeEnd is not above fadeStart.
  const float span = std::max(1e-3f, fadeEnd - fadeStart);
  for (StackController* ring : pool->ListStackController()) {
    if (!ring->IsShattered() || !ring->gameObject().activeSelf()) continue;
    for (StackPartController* part : ring->stackPartControllers) {
      MeshRenderer* renderer = part->MeshRenderer();
      if (!renderer || !renderer->enabled()) continue;
      const float age = static_cast<float>(now - part->ThrownAt());
      const float f = std::clamp((age - fadeStart) / span, 0.0f, 1.0f);
      // Smoothstep, flat at both ends: with the defaults, age 0.265 gives f = 0.5 and alpha 0.5.
      float alpha = 1.0f - f * f * (3.0f - 2.0f * f);
      if (alpha <= 0.0f) {
        renderer->SetEnabled(false);
        continue;
      }
      // Shrink about the centre of mass, so the physics pose and the picture agree.
      const float s = 1.0f + (endScale - 1.0f) * std::clamp(age / std::max(1e-3f, fadeEnd), 0.0f, 1.0f);
      Transform& t = part->transform();
      const Rigidbody* body = part->rigidbody3D;
      const glm::vec3 before = body ? body->worldCenterOfMass() : t.position();
      // Scaling starts from the recorded size, so it does not compound over frames: by default,
      // age 0.225 gives 0.8.
      t.SetLocalScale(part->OriginalLocalScale() * s);
      if (body) t.SetPosition(t.position() + (before - body->worldCenterOfMass()));

      // Stays false when the ball is absent or hidden, so no cap applies then.
      if (ballExtent.inFront) {
        const Bounds b = renderer->bounds();
        const ScreenExtent e = ProjectBox(view.viewProjection, b);
        const bool nearer = glm::dot(b.center() - view.position, view.forward) < ballDepth;
        const bool overlaps = !e.inFront || (e.min.x < ballExtent.max.x && e.max.x > ballExtent.min.x &&
                                             e.min.y < ballExtent.max.y && e.max.y > ballExtent.min.y);
        // Taking the minimum means a piece already fainter than the cap is not made more solid.
        if (nearer && overlaps) alpha = std::min(alpha, seeThrough);
      }
      renderer->tint.a = alpha;
    }
  }
}

}  // namespace Quillmoor
