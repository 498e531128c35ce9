// The home view's layout: level and coins on top, the title, the play button, the three bottom
// buttons (balls, daily reward with its badge, settings) above the banner's band, and the six side
// buttons that the settings button slides in from the screen's edges. Relies on the view style
// and the view class.
#include "engine/ui/canvas_group.h"
#include "layouts/view_layouts.h"
#include "layouts/view_style.h"
#include "ui/home_view_controller.h"

namespace Quillmoor {
namespace {

using namespace ViewPalette;

constexpr float kSideWidth = 200.0f;  // hidden at x = -200 / 200, so never wider than that
constexpr float kSideHeight = 170.0f;
constexpr float kSideFace = 148.0f;

// A round face with its shadow, both inside an element called `name`; returns the disc.
Image& RoundFace(GameObject& parent, std::string name, glm::vec4 color, Icon icon, float centreX) {
  RectTransform& holder = AddElement(parent, std::move(name), UiPlace::At({centreX, 0.0f}, glm::vec2(kSideFace)));
  Image& shadow = AddImage(holder.gameObject(), "Shadow", UiPlace::Fill({0.0f, 0.0f, 10.0f, -10.0f}), kShadow,
                           ImageShape::Ellipse);
  shadow.raycastTarget = false;
  Image& disc = AddImage(holder.gameObject(), "Disc", UiPlace::Fill(), color, ImageShape::Ellipse);
  AddIcon(disc.gameObject(), "Icon", UiPlace::Fill(glm::vec4(kSideFace * 0.22f)), icon);
  return disc;
}

RectTransform* HolderOf(Image& disc) { return disc.gameObject().parent()->GetComponent<RectTransform>(); }

// A side button: a 200-wide strip against one screen edge with a round face in its middle.
Button& AddSideButton(GameObject& parent, std::string name, bool left, float y) {
  const glm::vec2 edge(left ? 0.0f : 1.0f, 0.5f);
  RectTransform& strip = AddElement(parent, std::move(name), Pinned(edge, {0.0f, y}, {kSideWidth, kSideHeight}));
  return strip.gameObject().AddComponent<Button>();
}

Button& AddFacedSideButton(GameObject& parent, std::string name, bool left, float y, glm::vec4 color, Icon icon) {
  Button& b = AddSideButton(parent, std::move(name), left, y);
  const float centreX = left ? 16.0f : -16.0f;  // a little in from the edge
  b.targetGraphic = &RoundFace(b.gameObject(), "Face", color, icon, centreX);
  return b;
}

// A switch on the left edge: an "...OnButton" and an "...OffButton" face, the view showing one.
struct SwitchParts {
  Button* button = nullptr;
  RectTransform* on = nullptr;
  RectTransform* off = nullptr;
};

SwitchParts AddSwitchButton(GameObject& parent, const std::string& name, float y, Icon onIcon, Icon offIcon) {
  Button& b = AddSideButton(parent, name + "Button", true, y);
  Image& on = RoundFace(b.gameObject(), name + "OnButton", kGreen, onIcon, 16.0f);
  Image& off = RoundFace(b.gameObject(), name + "OffButton", kRed, offIcon, 16.0f);
  b.targetGraphic = &on;
  return {&b, HolderOf(on), HolderOf(off)};
}

}  // namespace

void BuildHomeView(GameObject& root, float bannerBand) {
  SetUpViewRoot(root);
  auto& view = root.AddComponent<HomeViewController>();
  view.viewType = ViewType::HOME_VIEW;

  // Top: level and coins.
  const LevelAndCoinsBar top = AddLevelAndCoinsBar(root, "LevelText", "LEVEL: 1");
  view.topPanelTrans = top.panel;
  view.currentLevelText = top.level;
  view.totalCoinsText = top.coins;

  // Title.
  RectTransform& title = AddElement(root, "GameName", UiPlace::At({0.0f, 590.0f}, {1040.0f, 300.0f}));
  view.gameNameTrans = &title;
  AddCaption(title.gameObject(), "Title", UiPlace::At({0.0f, 40.0f}, {1040.0f, 190.0f}), "QUILLMOOR", 152.0f, kWhite);
  Text& tag = AddCaption(title.gameObject(), "Tagline", UiPlace::At({0.0f, -92.0f}, {900.0f, 70.0f}),
                         "SMASH THROUGH THE TOWER", 44.0f, kGold);
  tag.outlineWidth = 3.0f;

  // Play.
  const Icon play = Icon::Play;
  Button& playButton = AddPillButton(root, "PlayButton", UiPlace::At({0.0f, -330.0f}, {600.0f, 200.0f}), kOrange, "PLAY",
                                     92.0f, &play);
  view.playButtonTrans = playButton.GetComponent<RectTransform>();
  playButton.onClick.Subscribe([&view] { view.OnClickPlayButton(); });

  // Bottom: balls, reward, settings, with their captions a little above the banner's band.
  GameObject& aboveBanner = AddAreaAboveBanner(root, bannerBand);
  RectTransform& bottom = AddElement(aboveBanner, "BottomPanel", BottomStrip(330.0f));
  view.bottomPanelTrans = &bottom;
  const glm::vec2 round(184.0f);
  Button& character = AddRoundButton(bottom.gameObject(), "CharacterButton", UiPlace::At({-310.0f, 20.0f}, round), kPurple,
                                     Icon::Ball);
  AddButtonCaption(character, "BALLS", 38.0f);
  character.onClick.Subscribe([&view] { view.OnClickCharacterButton(); });
  Button& reward = AddRoundButton(bottom.gameObject(), "RewardButton", UiPlace::At({0.0f, 20.0f}, round), kGreen, Icon::Gift);
  AddButtonCaption(reward, "REWARD", 38.0f);
  reward.onClick.Subscribe([&view] { view.OnClickRewardButton(); });
  Image& badge = AddImage(reward.gameObject(), "WarningSign", UiPlace::At({66.0f, 66.0f}, {70.0f, 70.0f}), kRed,
                          ImageShape::Ellipse);
  badge.raycastTarget = false;
  AddCaption(badge.gameObject(), "Mark", UiPlace::Fill(), "!", 50.0f);
  view.warningSignTrans = badge.GetComponent<RectTransform>();
  Button& setting = AddRoundButton(bottom.gameObject(), "SettingButton", UiPlace::At({310.0f, 20.0f}, round), kBlue,
                                   Icon::Settings);
  AddButtonCaption(setting, "SETTINGS", 38.0f);
  setting.onClick.Subscribe([&view] { view.OnClickSettingButton(); });

  // Side buttons, out of sight until the settings button brings them in.
  constexpr float kRows[3] = {170.0f, -10.0f, -190.0f};
  constexpr float kVibrationRow = -370.0f;
  Button& share = AddFacedSideButton(root, "ShareButton", true, kRows[0], kBlue, Icon::Share);
  view.shareButtonTrans = share.GetComponent<RectTransform>();
  share.onClick.Subscribe([&view] { view.OnClickShareButton(); });

  const SwitchParts sound = AddSwitchButton(root, "Sound", kRows[1], Icon::SoundOn, Icon::SoundOff);
  view.soundButtonsTrans = sound.button->GetComponent<RectTransform>();
  view.soundOnButtonTrans = sound.on;
  view.soundOffButtonTrans = sound.off;
  sound.button->onClick.Subscribe([&view] { view.OnClickSoundButton(); });

  const SwitchParts music = AddSwitchButton(root, "Music", kRows[2], Icon::MusicOn, Icon::MusicOff);
  view.musicButtonsTrans = music.button->GetComponent<RectTransform>();
  view.musicOnButtonTrans = music.on;
  view.musicOffButtonTrans = music.off;
  music.button->onClick.Subscribe([&view] { view.OnClickMusicButton(); });

  // The vibration switch, one more step of the slide-in below the music switch.
  const SwitchParts vibration = AddSwitchButton(root, "Vibration", kVibrationRow, Icon::VibrateOn, Icon::VibrateOff);
  view.vibrationButtonsTrans = vibration.button->GetComponent<RectTransform>();
  view.vibrationOnButtonTrans = vibration.on;
  view.vibrationOffButtonTrans = vibration.off;
  vibration.button->onClick.Subscribe([&view] { view.OnClickVibrationButton(); });

  Button& leaderboard = AddFacedSideButton(root, "LeaderboardButton", false, kRows[0], kGold, Icon::Trophy);
  view.leaderboardButtonTrans = leaderboard.GetComponent<RectTransform>();
  leaderboard.onClick.Subscribe([&view] { view.OnClickLeaderboardButton(); });
  Button& rate = AddFacedSideButton(root, "RateAppButton", false, kRows[1], kOrange, Icon::Star);
  view.rateAppButtonTrans = rate.GetComponent<RectTransform>();
  rate.onClick.Subscribe([&view] { view.OnClickRateAppButton(); });
  Button& removeAds = AddFacedSideButton(root, "RemoveAdsButton", false, kRows[2], kPurple, Icon::NoAds);
  view.removeAdsButtonTrans = removeAds.GetComponent<RectTransform>();
  removeAds.onClick.Subscribe([&view] { view.OnClickRemoveAdsButton(); });
}

}  // namespace Quillmoor
