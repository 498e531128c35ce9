// ViewManager: owns the game's eight views for the whole run. The first manager created survives
// every scene load and makes the views once, as hidden children of its own object; a later one
// destroys its object at creation. It shows one view at a time and is what play reaches the HUD
// through (it installs itself as the gameplay's IngameViews). Relies on Prefab templates of the
// eight view classes, the engine's FirstWins singleton and DontDestroyOnLoad.
#pragma once

#include <array>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/singleton.h"
#include "engine/core/weak.h"
#include "gameplay/ingame_views.h"
#include "ui/view_type.h"

namespace Quillmoor {

class BaseViewController;
class HomeViewController;
class LeaderboardViewController;
class DailyRewardViewController;
class LoadingViewController;
class IngameViewController;
class ReviveViewController;
class EndGameViewController;
class CharacterViewController;

class ViewManager : public Component, public IngameViews {
 public:
  using Registration = Singleton<ViewManager, SingletonRule::FirstWins>;
  static ViewManager* Instance() { return Registration::Instance(); }

  // Designer data: one template per view class, each carrying that class on its root. Not owned;
  // they must outlive every manager (the content keeps them for the run).
  const Prefab* homeViewTemplate = nullptr;
  const Prefab* leaderboardViewTemplate = nullptr;
  const Prefab* dailyRewardViewTemplate = nullptr;
  const Prefab* loadingViewTemplate = nullptr;
  const Prefab* ingameViewTemplate = nullptr;
  const Prefab* reviveViewTemplate = nullptr;
  const Prefab* endGameViewTemplate = nullptr;
  const Prefab* characterViewTemplate = nullptr;

  // The created views (null before creation, or when the manager made none).
  Quillmoor::HomeViewController* HomeViewController() const { return home_.Get(); }
  Quillmoor::LeaderboardViewController* LeaderboardViewController() const { return leaderboard_.Get(); }
  Quillmoor::DailyRewardViewController* DailyRewardViewController() const { return dailyReward_.Get(); }
  Quillmoor::LoadingViewController* LoadingViewController() const { return loading_.Get(); }
  Quillmoor::IngameViewController* IngameViewController() const { return ingame_.Get(); }
  Quillmoor::ReviveViewController* ReviveViewController() const { return revive_.Get(); }
  Quillmoor::EndGameViewController* EndGameViewController() const { return endGame_.Get(); }
  Quillmoor::CharacterViewController* CharacterViewController() const { return character_.Get(); }
  // The view of a type (null when it was not created).
  BaseViewController* View(Quillmoor::ViewType viewType) const;

  // The type shown last; HOME_VIEW before the first switch.
  Quillmoor::ViewType ActiveViewType() const { return activeViewType_; }

  // Closes the current view (if any), then activates and opens the view of viewType. Showing the
  // current view again closes and reopens it, restarting its entrance. Traced as view_shown.
  void OnShowView(Quillmoor::ViewType viewType) override;

  // Play's calls into the in-game view.
  void SetTimeSlider(float currentTime, float totalTime) override;
  void SetImmortalSlider(int currentBreak, int totalBreak) override;
  void SetImmortalSlider(float value) override;

 protected:
  // Claims the slot (or destroys its object), survives loads, and creates the views when its
  // object has exactly one child at this moment.
  void Awake() override;
  void OnDestroy() override;

 private:
  void CreateViews();
  template <class T>
  T* Create(const Prefab* view);

  Weak<Quillmoor::HomeViewController> home_;
  Weak<Quillmoor::LeaderboardViewController> leaderboard_;
  Weak<Quillmoor::DailyRewardViewController> dailyReward_;
  Weak<Quillmoor::LoadingViewController> loading_;
  Weak<Quillmoor::IngameViewController> ingame_;
  Weak<Quillmoor::ReviveViewController> revive_;
  Weak<Quillmoor::EndGameViewController> endGame_;
  Weak<Quillmoor::CharacterViewController> character_;
  Quillmoor::ViewType activeViewType_ = Quillmoor::ViewType::HOME_VIEW;
  Weak<BaseViewController> currentViewController_;
};

}  // namespace Quillmoor
