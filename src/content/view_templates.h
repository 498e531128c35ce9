// The templates of the game's eight views and of the rows and items the views copy: designer data
// built once, on first use, and kept for the run (the view manager instantiates them). Each layout
// is drawn for the 1080x1920 reference canvas and names every button after its field
// ("PlayButton"), so that input scripts and tests can press them. Relies on the view classes.
#pragma once

#include <memory>

#include "engine/core/prefab.h"

namespace Quillmoor {

struct ViewTemplates {
  std::unique_ptr<Prefab> home, leaderboard, dailyReward, loading, ingame, revive, endGame, character;

  static const ViewTemplates& Get();
};

// The row of the leaderboard and the day of the daily reward, which the views copy.
const Prefab& LeaderboardRowTemplate();
const Prefab& DailyRewardItemTemplate();

// The layout builders, one per template (each fills the template's root object).
void BuildHomeView(GameObject& root);
void BuildLeaderboardView(GameObject& root);
void BuildLeaderboardRow(GameObject& root);
void BuildDailyRewardView(GameObject& root);
void BuildDailyRewardItem(GameObject& root);
void BuildLoadingView(GameObject& root);
void BuildIngameView(GameObject& root);
void BuildReviveView(GameObject& root);
void BuildEndGameView(GameObject& root);
void BuildCharacterView(GameObject& root);

}  // namespace Quillmoor
