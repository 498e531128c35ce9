// CenterPoleController: the object that carries the tower. It turns about the vertical axis at
// a constant speed for a while, then the other way at a new speed for a new while, without end.
// Relies on the shared random source and scaled frame time.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "gameplay/level_configuration.h"

namespace Quillmoor {

class CenterPoleController : public Component {
 public:
  void OnInit(const CenterPoleData& centerPoleData);
  Routine CRRotate(CenterPoleData poleData);

  // The current phase, for tests and tools.
  float RotateSpeed() const { return rotateSpeed_; }
  const glm::vec3& RotateDir() const { return rotateDir_; }
  float TimeLeft() const { return timeTemp_; }
  int PhaseCount() const { return phases_; }

 private:
  float timeTemp_ = 0.0f;
  float rotateSpeed_ = 0.0f;
  glm::vec3 rotateDir_{0.0f};
  int phases_ = 0;
};

}  // namespace Quillmoor
