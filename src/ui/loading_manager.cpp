// The Loading scene's progress animation and the load of the recorded target.
#include "ui/loading_manager.h"

#include "engine/core/scene.h"
#include "ui/loading_view_controller.h"
#include "ui/view_manager.h"

namespace Quillmoor {
namespace {
std::string& Target() {
  static std::string target;
  return target;
}
}  // namespace

void LoadingManager::SetTargetScene(const std::string& sceneName) { Target() = sceneName; }
const std::string& LoadingManager::TargetScene() { return Target(); }

void LoadingManager::Start() {
  if (ViewManager* views = ViewManager::Instance()) views->OnShowView(ViewType::LOADING_VIEW);
  StartRoutine(CRLoadScene());
}

Routine LoadingManager::CRLoadScene() {
  float amount = 0.0f;
  co_await Seconds{0.01};
  for (;;) {
    amount += 0.02f;
    ViewManager* views = ViewManager::Instance();
    if (LoadingViewController* view = views ? views->LoadingViewController() : nullptr) view->SetLoadingAmount(amount);
    if (!(amount < 0.95f)) break;
    co_await Seconds{0.01};
  }
  // Only reachable without a target (the game always sets one): go to the menu, not to nothing.
  const std::string target = SceneManager::IsRegistered(Target()) ? Target() : std::string(kHomeSceneName);
  const auto operation = SceneManager::LoadSceneAsync(target);
  while (!operation->isDone) co_await NextFrame{};
}

}  // namespace Quillmoor
