// A smashed ring in miniature, for the throw tests and the tuning table: a ring of wedge
// segments (kinematic bodies, as standing rings are) above a second standing ring, and the
// throw a smash gives each segment: switch to dynamic, wait one physics step, then an impulse
// at the ring's centre, a one-step torque about -X and a velocity set, in that order.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"

namespace Quillmoor::testing {

// The points of one segment of a flat ring: the wedge between two radii and two angles (degrees,
// about +Y from +X toward -Z, as a positive Y turn goes), centred on height 0, in ring space.
inline std::vector<glm::vec3> WedgePoints(float innerRadius, float outerRadius, float fromDegrees, float toDegrees,
                                          float height, int arcSteps = 4) {
  std::vector<glm::vec3> points;
  for (int i = 0; i <= arcSteps; ++i) {
    const float a = glm::radians(fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / arcSteps);
    const glm::vec3 dir(std::cos(a), 0.0f, -std::sin(a));
    for (float r : {innerRadius, outerRadius}) {
      points.push_back(dir * r + glm::vec3(0, height * 0.5f, 0));
      points.push_back(dir * r - glm::vec3(0, height * 0.5f, 0));
    }
  }
  return points;
}

struct RingShape {
  int parts = 8;
  float innerRadius = 0.4f;
  float outerRadius = 1.5f;
  float height = 0.5f;
  float gapDegrees = 4.5f;  // the cut between neighbours, as wide at the inner edge as the game's
};

struct ThrowTuning {
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  float maxAngularVelocity = 7.0f;
};

struct ThrowDraw {
  float force = 30.0f;    // the impulse's size, drawn from 30 to 45
  float torque = 110.0f;  // drawn from 110 to 180
};

// Throws its segment like a smash does; the draw is fixed so runs repeat.
class SegmentThrower : public Component {
 public:
  ThrowDraw draw;
  int side = 0;  // +1 or -1 once thrown

  void Shatter() {
    GetComponent<Rigidbody>()->SetKinematic(false);
    StartRoutine(CRHandleShattering());
  }

 private:
  Routine CRHandleShattering() {
    Rigidbody& body = *GetComponent<Rigidbody>();
    const glm::vec3 ringCentre = transform().parent()->position();
    side = ringCentre.x < body.worldCenterOfMass().x ? 1 : -1;
    const glm::vec3 direction = glm::normalize(glm::vec3(static_cast<float>(side), 1.5f, 0.0f));
    co_await FixedStep{};
    body.AddForceAtPosition(direction * draw.force, ringCentre, ForceMode::Impulse);
    body.AddTorque({-draw.torque, 0.0f, 0.0f});
    body.SetVelocity({0.0f, -15.0f, 0.0f});
  }
};

struct ThrowRig {
  GameObject* ring = nullptr;
  std::vector<Rigidbody*> segments;
  std::vector<SegmentThrower*> throwers;
  std::vector<std::vector<glm::vec3>> points;  // each segment's hull, in its own space

  void Shatter() {
    ring->SetParent(nullptr);
    for (SegmentThrower* t : throwers) t->Shatter();
  }
};

// A ring at `centre` with its segments as children (local pose zero, points in ring space), and
// a standing ring `below` under it when below > 0.
inline ThrowRig BuildThrowRig(Scene& scene, const glm::vec3& centre, const RingShape& shape,
                              const ThrowTuning& tuning, const ThrowDraw& draw, float below = 2.0f) {
  auto makeRing = [&](const char* name, const glm::vec3& at, bool withThrowers, ThrowRig* rig) {
    GameObject& pole = scene.CreateObject(std::string(name) + "Pole");
    GameObject& ring = pole.AddChild(name);
    ring.transform().SetPosition(at);
    const float span = 360.0f / static_cast<float>(shape.parts);
    for (int i = 0; i < shape.parts; ++i) {
      GameObject& part = ring.AddChild("part" + std::to_string(i));
      auto& body = part.AddComponent<Rigidbody>();
      body.SetKinematic(true);
      const std::vector<glm::vec3> points =
          WedgePoints(shape.innerRadius, shape.outerRadius, span * static_cast<float>(i) + shape.gapDegrees * 0.5f,
                      span * static_cast<float>(i + 1) - shape.gapDegrees * 0.5f, shape.height);
      body.SetConvexHull(points);
      body.SetMass(tuning.mass);
      body.SetDrag(tuning.drag);
      body.SetAngularDrag(tuning.angularDrag);
      body.SetMaxAngularVelocity(tuning.maxAngularVelocity);
      if (withThrowers) {
        auto& thrower = part.AddComponent<SegmentThrower>();
        thrower.draw = draw;
        rig->segments.push_back(&body);
        rig->throwers.push_back(&thrower);
        rig->points.push_back(points);
      }
    }
    return &ring;
  };
  ThrowRig rig;
  rig.ring = makeRing("ring", centre, true, &rig);
  if (below > 0.0f) makeRing("below", centre - glm::vec3(0.0f, below, 0.0f), false, nullptr);
  return rig;
}

// The view a smash is seen in: portrait 9:16, 60 degrees high, looking down 25 degrees from in
// front of and above the ring. For a ring of outer radius 6.8 the camera is 8.75 above and 19.5
// in front of the ring's centre, proportionally closer for a smaller ring.
class SmashView {
 public:
  SmashView(const glm::vec3& ringCentre, float outerRadius) {
    const float k = outerRadius / 6.8f;
    const glm::vec3 eye = ringCentre + glm::vec3(0.0f, 8.75f, 19.5f) * k;
    const glm::mat4 pose = glm::rotate(glm::translate(glm::mat4(1.0f), eye), glm::radians(-25.0f), glm::vec3(1, 0, 0));
    viewProjection_ = glm::perspective(glm::radians(60.0f), 9.0f / 16.0f, 0.1f, 500.0f) * glm::inverse(pose);
  }

  // Out of view when every point of the segment lies outside the same side of the view volume
  // (each side is a half-space in clip coordinates, behind the eye included).
  bool Hidden(const Transform& segment, const std::vector<glm::vec3>& localPoints) const {
    int outside[5] = {0, 0, 0, 0, 0};
    for (const glm::vec3& p : localPoints) {
      const glm::vec4 c = viewProjection_ * glm::vec4(segment.TransformPoint(p), 1.0f);
      outside[0] += c.x > c.w;
      outside[1] += c.x < -c.w;
      outside[2] += c.y > c.w;
      outside[3] += c.y < -c.w;
      outside[4] += c.z < -c.w;  // nearer than the near plane
    }
    const int n = static_cast<int>(localPoints.size());
    for (int count : outside) {
      if (count == n) return true;
    }
    return false;
  }

 private:
  glm::mat4 viewProjection_;
};

}  // namespace Quillmoor::testing
