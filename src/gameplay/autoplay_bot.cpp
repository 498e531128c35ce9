// AutoplayBot: one-frame look-ahead of the held ball against the ring below.
#include "gameplay/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/gtc/constants.hpp>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "gameplay/player_controller.h"
#include "gameplay/stack_controller.h"
#include "gameplay/stack_part_controller.h"
#include "scene/pool_manager.h"

namespace Quillmoor {
namespace {

// Smallest distance in degrees from angle a to the arc [lo, hi] (all in degrees, any turn).
float ArcDistance(float a, float lo, float hi) {
  auto wrap = [](float x) { return x - 360.0f * std::floor(x / 360.0f); };
  const float from = wrap(a - lo), width = hi - lo;
  if (from <= width) return 0.0f;
  return std::min(from - width, 360.0f - from);
}

}  // namespace

bool AutoplayBot::IsDangerous(const StackController& ring, float extraMarginDegrees) const {
  const PlayerController* ball = PlayerController::Instance();
  if (!ball) return false;
  if (const StackPartController* nearest = ring.GetClosestStackPart(); nearest && nearest->IsDeadlyPart()) return true;
  const glm::vec3 local = ring.transform().InverseTransformPoint(ball->transform().position());
  const float angle = glm::degrees(std::atan2(-local.z, local.x));
  const int parts = static_cast<int>(ring.stackPartControllers.size());
  const float span = 360.0f / static_cast<float>(parts);
  for (const StackPartController* part : ring.stackPartControllers) {
    if (!part->IsDeadlyPart()) continue;
    const float lo = span * static_cast<float>(part->StackPartIndex());
    if (ArcDistance(angle, lo, lo + span) <= safetyMarginDegrees + extraMarginDegrees) return true;
  }
  return false;
}

void AutoplayBot::LateUpdate() {
  const PlayerController* ball = PlayerController::Instance();
  if (!ball || ball->PlayerState() != PlayerState::Player_Living) {
    SetHolding(false);
    if (findOnScreen) PressOn();
    return;
  }
  const StackController* ring = PoolManager::Instance() ? PoolManager::Instance()->GetClosestStack() : nullptr;
  if (!ring) {
    SetHolding(true);  // nothing left to land on: fall to the platform
    return;
  }
  const float yaw = ring->transform().eulerAngles().y;
  if (ring == lastRing_) {
    const float turn = std::fabs(yaw - lastYaw_);
    turnPerFrame_ = std::min(turn, 360.0f - turn);
  }
  lastRing_ = ring;
  lastYaw_ = yaw;
  // The coming frames as the ball would run them if held (same dt in a fixed-step run).
  const float dt = Time::DeltaTime();
  const float g = ball->fallDownVelocity, u = ball->jumpUpVelocity;
  float bottom = ball->BottomY(), velocity = ball->CurrentJumpVel();
  for (int k = 1; k <= std::max(1, lookAheadFrames); ++k) {
    bottom += velocity * dt + 0.5f * g * dt * dt;
    velocity = std::clamp(velocity + 5.0f * g * dt, g, u);
    if (bottom - ring->GetTopYAxis() > 0.1f) continue;
    const bool immortalThen = ball->IsImmortalMode() && ball->ImmortalTimeLeft() > static_cast<float>(k + 1) * dt;
    SetHolding(immortalThen || !IsDangerous(*ring, turnPerFrame_ * static_cast<float>(k - 1)));
    return;
  }
  SetHolding(true);  // no landing within the look-ahead
}

void AutoplayBot::OnDisable() { SetHolding(false); }

void AutoplayBot::PressOn() {
  std::optional<glm::vec2> at;
  // The end screen's ways on wait until its coins are claimed.
  for (const char* name : {"AdCloseButton", "CloseTutorialButton", "ClaimButton", "NextLevelButton", "ReplayLevelButton"}) {
    if ((at = findOnScreen(name))) break;
  }
  if (!at) return;
  // A press, then its release on the next frame: a click.
  Input::Queue({pressing_ ? PointerEventKind::Up : PointerEventKind::Down, *at});
  pressing_ = !pressing_;
}

void AutoplayBot::SetHolding(bool hold) {
  if (hold == holding_) return;
  holding_ = hold;
  Input::Queue({hold ? PointerEventKind::Down : PointerEventKind::Up, glm::vec2(270.0f, 480.0f)});
}

}  // namespace Quillmoor
