// The view templates, each set made once.
#include "builders/view_templates.h"

#include "layouts/view_layouts.h"
#include "layouts/view_style.h"

namespace Quillmoor {
namespace {

// Makes the prefabs of the game's views and finds them by ViewType. There are up to two sets, one
// whose views leave a strip of the given height free and one with a height of 0, and each is built
// when first asked for. The loading view and the two list-item templates are single prefabs
// outside the sets.
ViewTemplates MakeTemplates(float band) {
  // Binds the band into a builder that takes it.
  auto with = [band](void (*build)(GameObject&, float)) { return [band, build](GameObject& root) { build(root, band); }; };
  ViewTemplates t;
  t.home = std::make_unique<Prefab>("HomeView", with(BuildHomeView));
  t.leaderboard = std::make_unique<Prefab>("LeaderboardView", with(BuildLeaderboardView));
  // Takes no band, like the ingame and revive views, so it is built alike in both sets.
  t.dailyReward = std::make_unique<Prefab>("DailyRewardView", BuildDailyRewardView);
  // A plain pointer, since both sets share this one prefab and neither may delete it.
  t.loading = &LoadingViewTemplate();
  t.ingame = std::make_unique<Prefab>("IngameView", BuildIngameView);
  t.revive = std::make_unique<Prefab>("ReviveView", BuildReviveView);
  t.endGame = std::make_unique<Prefab>("EndGameView", with(BuildEndGameView));
  t.character = std::make_unique<Prefab>("CharacterView", with(BuildCharacterView));
  return t;
}

}  // namespace

// Each static is made only when its branch first runs, so a run that sticks to one setting builds
// one set.
const ViewTemplates& ViewTemplates::Get(bool keepBannerBand) {
  if (keepBannerBand) {
    static const ViewTemplates withBand = MakeTemplates(kBannerBandHeight);
    return withBand;
  }
  static const ViewTemplates whole = MakeTemplates(0.0f);
  return whole;
}

// The set keeps ownership of the prefab. A value outside the listed types gives null.
const Prefab* ViewTemplates::Of(ViewType type) const {
  switch (type) {
    case ViewType::HOME_VIEW: return home.get();
    case ViewType::LEADERBOARD_VIEW: return leaderboard.get();
    case ViewType::DAILY_REWARD_VIEW: return dailyReward.get();
    case ViewType::LOADING_VIEW: return loading;
    case ViewType::INGAME_VIEW: return ingame.get();
    case ViewType::REVIVE_VIEW: return revive.get();
    case ViewType::ENDGAME_VIEW: return endGame.get();
    case ViewType::CHARACTER_VIEW: return character.get();
  }
  return nullptr;
}

const Prefab& LoadingViewTemplate() {
  static const Prefab view("LoadingView", BuildLoadingView);
  return view;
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
