// Not a test: prints how thrown ring segments fly for a grid of masses and drags, the numbers
// behind docs/physics-tuning.md. Relies on the throw rig of the tests.
//   physics_throw_table [outerRadius]   (default: rings of outer radius 1.5 and 6.8)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "throw_rig.h"

namespace Quillmoor::testing {
namespace {

struct Row {
  float lastOut = 0.0f;  // when the last segment first left the view; 9: one never left
  int hiddenAt1s = 0;    // out of view one second after the smash, when the ring switches off
  float minSideAt1s = 1e9f, topRise = -1e9f, maxSpin = 0.0f;
};

Row Throw(const RingShape& shape, const ThrowTuning& tuning, const ThrowDraw& draw) {
  Engine engine;
  PhysicsWorld world(engine);
  const glm::vec3 centre(0.0f);
  ThrowRig rig = BuildThrowRig(engine.activeScene(), centre, shape, tuning, draw);
  const SmashView view(centre, shape.outerRadius);
  engine.RunFrame(1.0 / 60.0);
  rig.Shatter();
  const std::uint64_t start = world.stepCount();
  std::vector<float> firstOut(rig.segments.size(), 9.0f);
  Row row;
  for (int step = 1; step <= 50; ++step) {
    while (world.stepCount() - start < static_cast<std::uint64_t>(step)) engine.RunFrame(1.0 / 60.0);
    const float t = static_cast<float>(step) * 0.02f;
    for (std::size_t i = 0; i < rig.segments.size(); ++i) {
      const Rigidbody& body = *rig.segments[i];
      const bool hidden = view.Hidden(body.transform(), rig.points[i]);
      if (hidden) firstOut[i] = std::min(firstOut[i], t);
      row.topRise = std::max(row.topRise, body.worldCenterOfMass().y - centre.y);
      row.maxSpin = std::max(row.maxSpin, glm::length(body.angularVelocity()));
      if (step == 50) {
        row.hiddenAt1s += hidden;
        row.minSideAt1s = std::min(row.minSideAt1s, std::abs(body.worldCenterOfMass().x - centre.x));
      }
    }
  }
  row.lastOut = *std::max_element(firstOut.begin(), firstOut.end());
  return row;
}

}  // namespace
}  // namespace Quillmoor::testing

int main(int argc, char** argv) {
  using namespace Quillmoor::testing;
  std::vector<RingShape> shapes;
  if (argc > 1) {
    RingShape s;
    s.outerRadius = static_cast<float>(std::atof(argv[1]));
    s.innerRadius = s.outerRadius * 0.26f;
    shapes.push_back(s);
  } else {
    RingShape large;
    large.innerRadius = 1.8f;
    large.outerRadius = 6.8f;
    shapes = {RingShape{}, large};
  }
  const float masses[] = {0.75f, 1.0f, 1.25f, 1.5f, 2.0f};
  const float drags[] = {0.0f, 0.5f, 1.0f};
  const ThrowDraw draws[] = {{30.0f, 110.0f}, {45.0f, 180.0f}};
  for (const RingShape& shape : shapes) {
    std::printf("ring: outer radius %.2f, inner %.2f, height %.2f, %d parts; a standing ring 2 below\n",
                shape.outerRadius, shape.innerRadius, shape.height, shape.parts);
    std::printf("  mass  drag  (f, t)     last out  hidden at 1 s  |x| at 1 s (min)  top rise  max spin\n");
    for (float m : masses) {
      for (float d : drags) {
        for (const ThrowDraw& draw : draws) {
          ThrowTuning tuning;
          tuning.mass = m;
          tuning.drag = d;
          const Row r = Throw(shape, tuning, draw);
          std::printf("  %4.2f  %4.2f  (%2.0f, %3.0f)  %5.2f s   %d/%d            %6.2f            %6.2f   %5.2f\n", m, d,
                      draw.force, draw.torque, r.lastOut, r.hiddenAt1s, shape.parts, r.minSideAt1s, r.topRise,
                      r.maxSpin);
        }
      }
    }
  }
  return 0;
}
