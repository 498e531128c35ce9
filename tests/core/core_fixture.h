// Shared fixture for engine-core tests: a fresh engine with an empty active scene, a frame
// stepper at 60 fps, and a component that records its hooks in a shared log.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace Quillmoor::testing {

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class Recorder : public Component {
 public:
  explicit Recorder(std::string tag = "r", bool logFixed = false) : tag(std::move(tag)), logFixed(logFixed) {}
  std::string tag;
  bool logFixed;

 protected:
  void Awake() override { Log().push_back(tag + ".Awake"); }
  void OnEnable() override { Log().push_back(tag + ".OnEnable"); }
  void Start() override { Log().push_back(tag + ".Start"); }
  void Update() override { Log().push_back(tag + ".Update"); }
  void LateUpdate() override { Log().push_back(tag + ".LateUpdate"); }
  void FixedUpdate() override {
    if (logFixed) Log().push_back(tag + ".FixedUpdate");
  }
  void OnDisable() override { Log().push_back(tag + ".OnDisable"); }
  void OnDestroy() override { Log().push_back(tag + ".OnDestroy"); }
};

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() { Log().clear(); }
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
  }
  Scene& scene() { return engine.activeScene(); }

  Engine engine;
};

}  // namespace Quillmoor::testing
