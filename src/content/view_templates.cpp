// The view templates, made once.
#include "content/view_templates.h"

namespace Quillmoor {

// Pairs each view, and each of the two copied items, with its layout builder in a Prefab, and
// hands out const references to function-local statics made on the first call.
const ViewTemplates& ViewTemplates::Get() {
  // The lambda runs once, and C++ makes other threads wait for it. The struct leaves it without a
  // copy, since its unique_ptr members allow none.
  static const ViewTemplates templates = [] {
    ViewTemplates t;
    t.home = std::make_unique<Prefab>("HomeView", BuildHomeView);
    t.leaderboard = std::make_unique<Prefab>("LeaderboardView", BuildLeaderboardView);
    t.dailyReward = std::make_unique<Prefab>("DailyRewardView", BuildDailyRewardView);
    t.loading = std::make_unique<Prefab>("LoadingView", BuildLoadingView);
    t.ingame = std::make_unique<Prefab>("IngameView", BuildIngameView);
    t.revive = std::make_unique<Prefab>("ReviveView", BuildReviveView);
    t.endGame = std::make_unique<Prefab>("EndGameView", BuildEndGameView);
    t.character = std::make_unique<Prefab>("CharacterView", BuildCharacterView);
    return t;
  }();
  return templates;
}

const Prefab& LeaderboardRowTemplate() {
  static const Prefab row("LeaderboardItem", BuildLeaderboardRow);
  return row;
}

const Prefab& DailyRewardItemTemplate() {
  static const Prefab item("DailyRewardItem", BuildDailyRewardItem);
  return item;
}

}  // namespace Quillmoor
