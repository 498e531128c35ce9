// The Loading scene's progress animation and the load of the recorded target.
#include "ui/loading_manager.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/core/frame_clock.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_system.h"
#include "services/ad_overlay_view.h"
#include "ui/loading_view_controller.h"
#include "ui/view_manager.h"

namespace Quillmoor {
namespace {
std::string& Target() {
  static std::string target;
  return target;
}

// The live views of a scene, for UiSystem::BakeAhead; for play, the ad overlay too (it shows
// between levels, and its first showing would otherwise bake its texts in that frame).
std::span<const GameObject* const> ViewRoots(std::string_view scene, std::array<const GameObject*, 4>& roots) {
  std::size_t n = 0;
  if (ViewManager* views = ViewManager::Instance()) {
    for (ViewType type : ViewsOfScene(scene)) {
      if (const BaseViewController* view = views->View(type); view && n < roots.size()) roots[n++] = &view->gameObject();
    }
  }
  if (scene == "Ingame" && Engine::HasCurrent() && n < roots.size()) {
    if (const GameObject* overlay = Engine::Current().persistentScene().FindObject(AdOverlayView::kObjectName)) {
      roots[n++] = overlay;
    }
  }
  return {roots.data(), n};
}
}  // namespace

std::span<const ViewType> ViewsOfScene(std::string_view sceneName) {
  static constexpr ViewType kIngame[] = {ViewType::INGAME_VIEW, ViewType::REVIVE_VIEW, ViewType::ENDGAME_VIEW};
  static constexpr ViewType kHome[] = {ViewType::HOME_VIEW, ViewType::DAILY_REWARD_VIEW, ViewType::LEADERBOARD_VIEW};
  static constexpr ViewType kCharacter[] = {ViewType::CHARACTER_VIEW};
  if (sceneName == "Ingame") return kIngame;
  if (sceneName == kHomeSceneName) return kHome;
  if (sceneName == kCharacterSceneName) return kCharacter;
  return {};
}

void ViewsAheadBaker::Update() {
  if (!wait_.Due(FrameClock::SinceStart())) return;
  std::array<const GameObject*, 4> roots{};
  UiSystem* ui = UiSystem::Current();
  const Scene* scene = gameObject().scene();
  if (!ui || !scene || !ui->BakeAhead(ViewRoots(scene->name(), roots), kBudget, SpritesAhead::kPaint)) SetEnabled(false);
}

void LoadingManager::SetTargetScene(const std::string& sceneName) { Target() = sceneName; }
const std::string& LoadingManager::TargetScene() { return Target(); }

void LoadingManager::Start() {
  if (ViewManager* views = ViewManager::Instance()) views->OnShowView(ViewType::LOADING_VIEW);
  StartRoutine(CRLoadScene());
}

Routine LoadingManager::CRLoadScene() {
  float amount = 0.0f;
  // Only reachable without a target (the game always sets one): go to the menu, not to nothing.
  const std::string target = SceneManager::IsRegistered(Target()) ? Target() : std::string(kHomeSceneName);
  std::array<const GameObject*, 4> roots{};
  co_await Seconds{0.01};
  for (;;) {
    amount += 0.02f;
    if (UiSystem* ui = UiSystem::Current()) ui->BakeAhead(ViewRoots(target, roots), kBakeAheadBudget, SpritesAhead::kPaint);
    ViewManager* views = ViewManager::Instance();
    if (LoadingViewController* view = views ? views->LoadingViewController() : nullptr) view->SetLoadingAmount(amount);
    if (!(amount < 0.95f)) break;
    co_await Seconds{0.01};
  }
  const auto operation = SceneManager::LoadSceneAsync(target);
  while (!operation->isDone) co_await NextFrame{};
}

}  // namespace Quillmoor
