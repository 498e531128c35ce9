// Demo scene components: a turning pole, a ball bounced by a routine, taps written to the trace.
#include "builders/demo_scene.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"

namespace Quillmoor {
namespace {

class DemoPole : public Component {
 public:
  float degreesPerSecond = 45.0f;

 protected:
  // Scaled by the frame time, so the speed does not depend on the frame rate: 45 degrees a second
  // is a full turn in 8 seconds.
  void Update() override { transform().Rotate({0.0f, degreesPerSecond * Time::DeltaTime(), 0.0f}); }
};

class DemoBall : public Component {
 public:
  float bounceHeight = 1.5f;
  float bounceSeconds = 0.6f;

 protected:
  void Start() override { StartRoutine(CRBounce()); }
  void Update() override {
    if (Input::GetPointerDown()) {
      ++taps_;
      if (Trace::Enabled()) TraceLine("demo_tap").Add("taps", taps_).Emit();
    }
  }

 private:
  // Never finishes by itself. bounceSeconds must stay above zero: the inner loop holds the only
  // co_await, and skipping it would spin here without giving the frame back.
  Routine CRBounce() {
    for (;;) {
      for (float t = 0.0f; t < bounceSeconds; t += Time::DeltaTime()) {
        const float x = t / bounceSeconds;
        // A parabola that is zero at both ends and peaks halfway: x = 0.5 gives 4 * 1.5 * 0.25 =
        // 1.5, the full bounceHeight.
        transform().SetLocalPosition({0.0f, 4.0f * bounceHeight * x * (1.0f - x), 1.2f});
        co_await NextFrame{};
      }
      if (Trace::Enabled()) TraceLine("bounce").Add("y", transform().position().y).Emit();
    }
  }

  int taps_ = 0;
};

}  // namespace

void RegisterDemoScene(Engine& engine) {
  engine.RegisterScene(kDemoSceneName, [](Scene& scene) {
    GameObject& pole = scene.CreateObject("Pole");
    pole.AddComponent<DemoPole>();
    // As the pole's child, the ball is carried round by its turning.
    pole.AddChild("Ball").AddComponent<DemoBall>();
  });
}

}  // namespace Quillmoor
