// View manager scene data.
#include "builders/view_manager_object.h"

#include "builders/view_templates.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "layouts/view_style.h"
#include "ui/view_manager.h"

namespace Quillmoor {

GameObject* AddViewManagerObject(Scene& scene, bool keepBannerBand) {
  const ViewTemplates& templates = ViewTemplates::Get(keepBannerBand);
  auto root = GameObject::Create(kViewManagerObjectName);
  Canvas& canvas = root->AddComponent<Canvas>();
  // Bars beside the reference area on wide windows, in the loading screen's night blue.
  canvas.backgroundColor = ViewPalette::kNight;
  canvas.sortingOrder = 10;
  auto& manager = root->AddComponent<ViewManager>();
  manager.homeViewTemplate = templates.home.get();
  manager.leaderboardViewTemplate = templates.leaderboard.get();
  manager.dailyRewardViewTemplate = templates.dailyReward.get();
  manager.loadingViewTemplate = templates.loading;
  manager.ingameViewTemplate = templates.ingame.get();
  manager.reviveViewTemplate = templates.revive.get();
  manager.endGameViewTemplate = templates.endGame.get();
  manager.characterViewTemplate = templates.character.get();
  // The one child the manager expects before it adds the views.
  root->AddChild("EventSystem").AddComponent<EventSystem>();
  return scene.Add(std::move(root));
}

}  // namespace Quillmoor
