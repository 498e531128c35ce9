// CenterPoleController: the endless alternating rotation.
#include "gameplay/center_pole_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace Quillmoor {

void CenterPoleController::OnInit(const CenterPoleData& centerPoleData) { StartRoutine(CRRotate(centerPoleData)); }

// poleData is taken by value so that the coroutine owns its copy across frames.
Routine CenterPoleController::CRRotate(CenterPoleData poleData) {
  float turn = Random::Value() > 0.5f ? -1.0f : 1.0f;
  for (;;) {
    rotateDir_ = turn > 0.0f ? glm::vec3(0.0f, -1.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    turn = -turn;
    timeTemp_ = Random::Range(poleData.MinRotateTime, poleData.MaxRotateTime);
    rotateSpeed_ = Random::Range(poleData.MinRotateSpeed, poleData.MaxRotateSpeed);
    ++phases_;
    // Time is charged before the wait and the turn is applied after it, so a 0.05 s phase at 0.02
    // s a frame turns three times. The only yield is in here, so phase times must be above zero.
    while (timeTemp_ > 0.0f) {
      timeTemp_ -= Time::DeltaTime();
      co_await NextFrame{};
      transform().SetEulerAngles(transform().eulerAngles() + rotateDir_ * rotateSpeed_ * Time::DeltaTime());
    }
  }
}

}  // namespace Quillmoor
