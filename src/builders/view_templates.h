// The templates of the game's eight views and of the rows and items the views copy: designer data
// built once, on first use, and kept for the run (the view manager instantiates them). Each layout
// is drawn for the 1080x1920 reference canvas and names every button after its field
// ("PlayButton"), so that input scripts and tests can press them. The views come in two sets: one
// that keeps the banner's band at the bottom free and one for a game without a banner. The layouts
// themselves are in layouts/.
#pragma once

#include <memory>

#include "engine/core/prefab.h"
#include "ui/view_type.h"

namespace Quillmoor {

struct ViewTemplates {
  std::unique_ptr<Prefab> home, leaderboard, dailyReward, ingame, revive, endGame, character;
  const Prefab* loading = nullptr;  // LoadingViewTemplate(): the same for both sets

  // With keepBannerBand the bottom-pinned parts sit above the kBannerBandHeight strip.
  static const ViewTemplates& Get(bool keepBannerBand);
  const Prefab* Of(ViewType type) const;
};

// The loading view alone, for a start that shows it before the other views are made.
const Prefab& LoadingViewTemplate();
// The row of the leaderboard and the day of the daily reward, which the views copy.
const Prefab& LeaderboardRowTemplate();
const Prefab& DailyRewardItemTemplate();

}  // namespace Quillmoor
