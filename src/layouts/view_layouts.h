// The layouts of the game's views, one builder per view template (each fills the template's root
// object), drawn for the 1080x1920 reference canvas with the view style. builders/view_templates
// calls them once per template set.
#pragma once

namespace Quillmoor {

class GameObject;

// The layout builders, one per template (each fills the template's root object). `bannerBand` is
// the height kept free at the bottom for the banner: kBannerBandHeight or 0. The views without it
// leave that strip free in either set.
void BuildHomeView(GameObject& root, float bannerBand);
void BuildLeaderboardView(GameObject& root, float bannerBand);
void BuildLeaderboardRow(GameObject& root);
void BuildDailyRewardView(GameObject& root);
void BuildDailyRewardItem(GameObject& root);
void BuildLoadingView(GameObject& root);
void BuildIngameView(GameObject& root);
void BuildReviveView(GameObject& root);
void BuildEndGameView(GameObject& root, float bannerBand);
void BuildCharacterView(GameObject& root, float bannerBand);

}  // namespace Quillmoor
