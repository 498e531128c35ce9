// PlayerController: the ball. It moves only up and down by its own integration, bounces on the
// topmost standing ring when released and smashes rings when held, dies on deadly segments,
// fills the smash counter that switches on immortal mode, and completes the level at the
// platform. Relies on the pool, the in-game controller, the effects, the camera, the services
// and the HUD through IngameViews.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "gameplay/level_configuration.h"

namespace Quillmoor {

class CameraController;
class MeshRenderer;
class ParticleSystem;
class StackController;

class PlayerController : public Component {
 public:
  using Registration = Singleton<PlayerController, SingletonRule::NewestWins>;
  static PlayerController* Instance() { return Registration::Instance(); }

  // Fired with the new state after it is stored; starts with one do-nothing handler.
  static inline Event<Quillmoor::PlayerState> PlayerStateChanged;

  // Designer data.
  float jumpUpVelocity = 20.0f;
  float fallDownVelocity = -40.0f;
  // A held ball's velocity changes this many times faster than under fallDownVelocity alone.
  static constexpr float kHeldFallFactor = 5.0f;
  float minPlayerScale = 0.85f;
  float maxPlayerScale = 1.25f;
  float playerScaleSpeed = 2.0f;
  // The ball's mesh slot and renderer are one component here: the renderer holds its mesh.
  Quillmoor::MeshRenderer* meshFilter = nullptr;
  Quillmoor::MeshRenderer* meshRenderer = nullptr;
  ParticleSystem* flamesEffects = nullptr;
  CameraController* cameraController = nullptr;

  Quillmoor::PlayerState PlayerState() const { return playerState_; }
  float TargetY() const { return targetY_; }

  void PlayerDied();
  void SetupParams(const PlayerParams& pParams) { playerParams_ = pParams; }

  Routine CRHandleActionsAfterRevived();
  Routine CRHandleActionsAfterCompletedLevel();
  Routine CRCountdownImmortalMode();

  // Read-only views of the run-time state, for the HUD, the autoplay bot and tests.
  const PlayerParams& Params() const { return playerParams_; }
  float CurrentJumpVel() const { return currentJumpVel_; }
  int StackBreakCount() const { return stackBreakCount_; }
  float CountdownTime() const { return countdownTime_; }
  bool IsImmortalMode() const { return isImmortalMode_; }
  float ImmortalTimeLeft() const { return immortalTimeLeft_; }
  // Rings broken since the finger last went down (the HUD's combo), and in the whole attempt.
  int ComboCount() const { return comboCount_; }
  int RingsBroken() const { return ringsBroken_; }
  // What the ball's renderer is tinted with while immortal mode lasts: it glows.
  static constexpr glm::vec4 kImmortalGlow{1.7f, 1.25f, 0.75f, 1.0f};
  // Immortal mode's end is announced this long before.
  static constexpr float kImmortalWarningTime = 0.5f;
  // World Y of the ball's lowest point (position minus half its renderer's box height).
  float BottomY() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetPlayerState(Quillmoor::PlayerState state);
  void OnIngameStateChanged(IngameState state);
  void PlayerLiving();
  void PlayerCompletedLevel();
  void Move(float dt);
  void Squash(float dt);
  bool FinishTestPasses() const;
  bool LandingTestPasses(const StackController& ring) const;
  void UpdateSmash(float dt);
  void UpdateBounce(float dt);
  void Decay(float dt);
  void TakeSelectedLook();
  void StartScreenshot();
  void CountBreak();
  void SetGlow(bool on);

  float targetY_ = 0.0f;
  Quillmoor::PlayerState playerState_ = Quillmoor::PlayerState::Player_Prepare;
  StackController* closestStackControl_ = nullptr;
  PlayerParams playerParams_;
  float currentJumpVel_ = 0.0f;
  float countdownTime_ = 0.0f;
  int stackBreakCount_ = 0;
  bool isImmortalMode_ = false;
  float immortalTimeLeft_ = 0.0f;
  int comboCount_ = 0;
  int ringsBroken_ = 0;
  bool wasHeld_ = false;
  EventToken ingameStateToken_;
};

}  // namespace Quillmoor
