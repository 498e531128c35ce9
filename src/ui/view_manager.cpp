// View creation, switching and the HUD calls of play.
#include "ui/view_manager.h"

#include <cassert>

#include "engine/core/scene.h"
#include "engine/core/trace.h"
#include "ui/character_view_controller.h"
#include "ui/daily_reward_view_controller.h"
#include "ui/endgame_view_controller.h"
#include "ui/home_view_controller.h"
#include "ui/ingame_view_controller.h"
#include "ui/leaderboard_view_controller.h"
#include "ui/loading_view_controller.h"
#include "ui/revive_view_controller.h"

namespace Quillmoor {

void ViewManager::Awake() {
  // A manager that cannot claim the registration stops here, so it neither installs itself for
  // play nor creates views.
  if (!Registration::Claim(this)) return;
  SceneManager::DontDestroyOnLoad(gameObject());
  IngameViews::Install(this);
  // The copies are added under this same object, so its child count also tells whether they still
  // have to be made: views are created at exactly one child.
  if (gameObject().childCount() == 1) CreateViews();
}

void ViewManager::OnDestroy() {
  // Destroying a manager that is not the registered one must leave the live one's registration and
  // HUD link alone. The link is likewise cleared only while it still points here.
  if (Instance() != this) return;
  if (IngameViews::Installed() == this) IngameViews::Install(nullptr);
  Registration::Release(this);
}

template <class T>
T* ViewManager::Create(const Prefab* view) {
  assert(view && "every view template is designer data the manager needs");
  if (!view) return nullptr;
  // The copy keeps the template's name and its own local layout under the manager (the
  // template sits at the origin with no rotation, so that is where the copy goes too).
  GameObject* object = view->Instantiate(&gameObject());
  T* controller = object ? object->GetComponent<T>() : nullptr;
  assert(controller && "a view template carries its controller on its root");
  // OnClose puts the fresh copy in its resting state, for example with the HUD's top panel parked
  // off its place, and deactivates it. The first OnShow therefore starts from the same state as
  // later ones.
  if (controller) controller->OnClose();
  return controller;
}

void ViewManager::CreateViews() {
  // The Quillmoor:: prefix is needed because a member function such as LoadingViewController()
  // hides the class of the same name inside ViewManager.
  home_ = Create<Quillmoor::HomeViewController>(homeViewTemplate);
  leaderboard_ = Create<Quillmoor::LeaderboardViewController>(leaderboardViewTemplate);
  dailyReward_ = Create<Quillmoor::DailyRewardViewController>(dailyRewardViewTemplate);
  loading_ = Create<Quillmoor::LoadingViewController>(loadingViewTemplate);
  ingame_ = Create<Quillmoor::IngameViewController>(ingameViewTemplate);
  revive_ = Create<Quillmoor::ReviveViewController>(reviveViewTemplate);
  endGame_ = Create<Quillmoor::EndGameViewController>(endGameViewTemplate);
  character_ = Create<Quillmoor::CharacterViewController>(characterViewTemplate);
}

// The result is null for a view that was not created, and for a value outside the listed types.
BaseViewController* ViewManager::View(Quillmoor::ViewType viewType) const {
  switch (viewType) {
    case Quillmoor::ViewType::HOME_VIEW: return home_.Get();
    case Quillmoor::ViewType::LEADERBOARD_VIEW: return leaderboard_.Get();
    case Quillmoor::ViewType::DAILY_REWARD_VIEW: return dailyReward_.Get();
    case Quillmoor::ViewType::LOADING_VIEW: return loading_.Get();
    case Quillmoor::ViewType::INGAME_VIEW: return ingame_.Get();
    case Quillmoor::ViewType::REVIVE_VIEW: return revive_.Get();
    case Quillmoor::ViewType::ENDGAME_VIEW: return endGame_.Get();
    case Quillmoor::ViewType::CHARACTER_VIEW: return character_.Get();
  }
  return nullptr;
}

void ViewManager::OnShowView(Quillmoor::ViewType viewType) {
  // The old view closes before the new one opens, so showing the current view again resets and
  // restarts it.
  if (BaseViewController* current = currentViewController_.Get()) current->OnClose();
  BaseViewController* view = View(viewType);
  if (!view) return;
  // Activation must come before OnShow, which may start routines that test for it: the revive
  // button's pulse ends at once if its object is inactive.
  view->gameObject().SetActive(true);
  view->OnShow();
  activeViewType_ = viewType;
  currentViewController_ = view;
  if (Trace::Enabled()) TraceLine("view_shown").Add("view", view->ControllerName()).Emit();
}

void ViewManager::SetTimeSlider(float currentTime, float totalTime) {
  // The HUD calls go to the in-game view whether or not it is the current one, and are dropped
  // when it does not exist.
  if (auto* view = ingame_.Get()) view->SetTimeSlider(currentTime, totalTime);
}

void ViewManager::SetImmortalSlider(int currentBreak, int totalBreak) {
  if (auto* view = ingame_.Get()) view->SetImmortalSlider(currentBreak, totalBreak);
}

void ViewManager::SetImmortalSlider(float value) {
  if (auto* view = ingame_.Get()) view->SetImmortalSlider(value);
}

}  // namespace Quillmoor
