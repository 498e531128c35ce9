// IngameManager: the controller of one level's play in the Ingame scene. It builds the level when
// it starts (level_generation.cpp), owns the in-game state and fires IngameStateChanged on every
// real change, runs the countdown, offers the revive, ends the attempt and records progress.
// Relies on the ball, the pool, the pole, the services (sound, ads, wallet, leaderboard) and the
// views through IngameViews.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "gameplay/level_configuration.h"
#include "ui/view_type.h"

namespace Quillmoor {

class CenterPoleController;
class Material;
class MeshRenderer;
class ParticleSystem;
class Transform;

class IngameManager : public Component {
 public:
  using Registration = Singleton<IngameManager, SingletonRule::NewestWins>;
  static IngameManager* Instance() { return Registration::Instance(); }

  // Fired with the new state after it is stored; starts with one do-nothing handler.
  static inline Event<Quillmoor::IngameState> IngameStateChanged;

  // Designer data.
  int testingLevel = 0;
  float reviveWaitTime = 5.0f;
  float stackVerticalSpace = 2.0f;
  std::vector<LevelConfiguration> listLevelConfiguration;
  CenterPoleController* centerPoleController = nullptr;
  std::shared_ptr<Material> normalPartMaterial;
  std::shared_ptr<Material> deadlyPartMaterial;
  std::shared_ptr<Material> backgroundMaterial;
  MeshRenderer* centerPoleMesh = nullptr;
  MeshRenderer* bottomPoleMesh = nullptr;
  Transform* confettiEffectsTrans = nullptr;
  std::vector<ParticleSystem*> confettiEffects;

  Quillmoor::IngameState IngameState() const { return ingameState_; }
  float ReviveWaitTime() const { return reviveWaitTime; }
  // World height of the bottom platform, read anew on every call: the finish line.
  float BottomPoleYAxis() const;
  int CurrentLevel() const { return currentLevel_; }
  bool IsRevived() const { return isRevived_; }

  void StartGame();
  void Revive();
  void GameOver();
  void CompletedLevel();
  void SetContinueGame();
  void HandlePlayerDied();

  Routine CRShowViewWithDelay(ViewType viewType, float delay);
  Routine CRCountdownTime();
  // Starts the level's music the frame after its loop is ready (built in the background).
  Routine CRPlayMusicWhenReady();

  // Read-only views of the run-time state, for the HUD, tests and tools.
  const std::vector<StackBlockParams>& ListStackBlockParams() const { return listStackBlockParams_; }
  float TotalTimeToComplete() const { return totalTimeToComplete_; }
  float CurrentTime() const { return currentTime_; }
  MusicClipRef BackgroundMusic() const { return backgroundMusic_; }
  int TotalRings() const;
  // How far down the tower the ball has come: rings broken over all rings, 1 once completed.
  float TowerProgress() const;
  // True from the frame the level's time ran out (the ball is lost in that frame).
  bool TimeRanOut() const { return timeRanOut_; }
  // The countdown warns over its last this many seconds, with a tick as each one begins.
  static constexpr int kWarningSeconds = 5;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SetIngameState(Quillmoor::IngameState state);
  // The start-up sequence that builds the level (level_generation.cpp).
  void BuildLevel();
  // The music of the level record that holds `level` (none past the list).
  MusicClipRef MusicForLevel(int level) const;
  // Ends the attempt as lost with the end view after `endViewDelay`.
  void EndAsLost(float endViewDelay);

  int currentLevel_ = 0;
  bool isRevived_ = false;
  Quillmoor::IngameState ingameState_ = Quillmoor::IngameState::Ingame_GameOver;
  std::vector<StackBlockParams> listStackBlockParams_;
  MusicClipRef backgroundMusic_;
  glm::vec3 nextStackPosition_{0.0f};
  float totalTimeToComplete_ = 0.0f;
  float currentTime_ = 0.0f;
  bool timeRanOut_ = false;
};

}  // namespace Quillmoor
