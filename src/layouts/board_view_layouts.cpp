// Layouts of the two menu views opened from home: the leaderboard (name panel with its input,
// error line and confirm button; the list of rows with the player's own line; the panel for an
// unreachable service; the row template) and the daily reward (nine day items in a grid, claimed
// marks, countdown, claim and free-coins buttons; the item template). Relies on the view style.
#include "builders/view_templates.h"
#include "engine/ui/canvas_group.h"
#include "layouts/view_layouts.h"
#include "layouts/view_style.h"
#include "ui/daily_reward_view_controller.h"
#include "ui/grid_layout.h"
#include "ui/leaderboard_view_controller.h"

namespace Quillmoor {
namespace {
using namespace ViewPalette;

// Backdrop, title and close button shared by both views.
Button& AddMenuHeader(GameObject& root, const char* title, Icon icon) {
  AddBackdrop(root, "Backdrop", {0.05f, 0.07f, 0.18f, 0.96f});
  AddIcon(root, "TitleIcon", Pinned({0.5f, 1.0f}, {0.0f, -60.0f}, {150.0f, 150.0f}), icon, kGold);
  AddCaption(root, "Title", Pinned({0.5f, 1.0f}, {0.0f, -220.0f}, {900.0f, 120.0f}), title, 92.0f, kGold);
  return AddRoundButton(root, "CloseButton", Pinned({1.0f, 1.0f}, {-40.0f, -40.0f}, {130.0f, 130.0f}), kRed, Icon::Close);
}
}  // namespace

void BuildLeaderboardRow(GameObject& root) {
  RectTransform& rt = root.AddComponent<RectTransform>();
  ApplyPlace(rt, UiPlace::At({0.0f, 0.0f}, {900.0f, 116.0f}));
  Image& bg = root.AddComponent<Image>();
  bg.shape = ImageShape::RoundedRect;
  bg.cornerRadius = 30.0f;
  // Opaque, so each rank's colour is read against a known face.
  bg.SetColor(kPanelLight);
  bg.raycastTarget = false;
  auto& row = root.AddComponent<LeaderboardItemController>();
  row.background = &bg;
  row.plainBackground = kPanelLight;
  row.ownRowMark = &AddOutlineMark(root, "OwnRowMark", 6.0f, 8.0f, 36.0f);
  // Ranks beyond five keep this colour.
  Text& name = AddText(root, "UsernameText", UiPlace::Fill({36.0f, 330.0f, 0.0f, 0.0f}), "#1. Name", 50.0f, kWhite,
                       TextAnchor::MiddleLeft);
  name.fontStyle = FontStyle::Bold;
  name.wrap = false;
  // Names run up to 64 bytes: smaller first, then cut rather than wrapped.
  name.bestFit = true;
  name.minFontSize = 34.0f;
  name.ellipsis = true;
  Text& level = AddText(root, "LevelText", UiPlace::Fill({560.0f, 36.0f, 0.0f, 0.0f}), "Level: 1", 46.0f, kWhite,
                        TextAnchor::MiddleRight);
  level.fontStyle = FontStyle::Bold;
  level.wrap = false;
  level.bestFit = true;
  row.usernameText = &name;
  row.levelText = &level;
}

void BuildLeaderboardView(GameObject& root, float bannerBand) {
  auto& view = root.AddComponent<LeaderboardViewController>();
  view.viewType = ViewType::LEADERBOARD_VIEW;
  view.fadeGroup = &SetUpViewRoot(root);
  view.leaderboardItemTemplate = &LeaderboardRowTemplate();
  AddMenuHeader(root, "LEADERBOARD", Icon::Trophy).onClick.Subscribe([&view] { view.OnClickCloseButton(); });

  // Choosing a name.
  Image& nameCard = AddCard(root, "SetUsernamePanel", UiPlace::At({0.0f, 60.0f}, {920.0f, 820.0f}));
  GameObject& namePanel = *nameCard.gameObject().parent();
  view.setUsernamePanelTrans = namePanel.GetComponent<RectTransform>();
  AddCaption(namePanel, "NameTitle", UiPlace::At({0.0f, 300.0f}, {840.0f, 100.0f}), "CHOOSE YOUR NAME", 68.0f);
  AddText(namePanel, "NameHint", UiPlace::At({0.0f, 200.0f}, {820.0f, 110.0f}),
          "Letters, spaces and dots. Everyone on the board will see it.", 40.0f, kMuted);
  InputField& field = AddInputField(namePanel, "UsernameInputField", UiPlace::At({0.0f, 40.0f}, {780.0f, 140.0f}), "Your name",
                                    56.0f);
  // The service keeps names of up to 64 bytes; the view cuts longer text to that.
  field.characterLimit = LeaderboardViewController::kMaxUsernameBytes;
  field.onValueChanged.Subscribe([&field](const std::string& text) {
    if (text.size() > static_cast<std::size_t>(LeaderboardViewController::kMaxUsernameBytes)) {
      const std::string cut = LeaderboardViewController::LimitUsernameBytes(text);
      field.SetText(cut);
    }
  });
  view.usernameInputField = &field;
  view.usernameErrorText = &AddCaption(namePanel, "UsernameErrorText", UiPlace::At({0.0f, -90.0f}, {860.0f, 80.0f}), "", 44.0f,
                                       {1.0f, 0.42f, 0.40f, 1.0f});
  AddPillButton(namePanel, "ConfirmButton", UiPlace::At({0.0f, -260.0f}, {520.0f, 170.0f}), kGreen, "CONFIRM", 70.0f)
      .onClick.Subscribe([&view] { view.OnClickConfirmButton(); });

  // The board, down to a little above the banner's band.
  GameObject& aboveBanner = AddAreaAboveBanner(root, bannerBand);
  RectTransform& board = AddElement(aboveBanner, "LeaderboardPanel", UiPlace::Fill({60.0f, 60.0f, 330.0f, 60.0f}));
  view.leaderboardPanelTrans = &board;
  ScrollView& list = AddScrollList(board.gameObject(), "LeaderboardList", UiPlace::Fill({0.0f, 0.0f, 0.0f, 190.0f}),
                                   {0.0f, 0.0f, 0.0f, 0.25f}, 14.0f);
  view.contentTrans = list.Content();
  Image& own = AddImage(board.gameObject(), "LocalUsernamePanel", Pinned({0.5f, 0.0f}, {0.0f, 20.0f}, {960.0f, 140.0f}),
                        kPanelLight, ImageShape::RoundedRect);
  own.cornerRadius = 40.0f;
  own.raycastTarget = false;
  view.localUsernameText = &AddCaption(own.gameObject(), "LocalUsernameText", UiPlace::Fill({40.0f, 40.0f, 0.0f, 0.0f}), "",
                                       56.0f, kWhite, TextAnchor::MiddleLeft);
  view.localUsernameText->wrap = false;
  view.localUsernameText->minFontSize = 38.0f;
  view.localUsernameText->ellipsis = true;

  // The service cannot be reached.
  Image& downCard = AddCard(root, "ServicesUnavailablePanel", UiPlace::At({0.0f, 60.0f}, {920.0f, 640.0f}));
  GameObject& downPanel = *downCard.gameObject().parent();
  view.servicesUnavailablePanelTrans = downPanel.GetComponent<RectTransform>();
  AddIcon(downPanel, "DownIcon", UiPlace::At({0.0f, 170.0f}, {170.0f, 170.0f}), Icon::Close, kRed);
  AddCaption(downPanel, "DownTitle", UiPlace::At({0.0f, 10.0f}, {860.0f, 110.0f}), "LEADERBOARD OFFLINE", 66.0f);
  AddText(downPanel, "DownText", UiPlace::At({0.0f, -150.0f}, {800.0f, 160.0f}),
          "The leaderboard cannot be reached right now. Please try again later.", 44.0f, kMuted);
}

void BuildDailyRewardItem(GameObject& root) {
  RectTransform& rt = root.AddComponent<RectTransform>();
  ApplyPlace(rt, UiPlace::At({0.0f, 0.0f}, {270.0f, 270.0f}));
  auto& item = root.AddComponent<DailyRewardItemController>();
  Image& face = AddImage(root, "Face", UiPlace::Fill(), kPanelLight, ImageShape::RoundedRect);
  face.cornerRadius = 40.0f;
  face.raycastTarget = false;
  item.rewardDayTxt = &AddCaption(root, "RewardDayText", UiPlace::At({0.0f, 100.0f}, {270.0f, 70.0f}), "DAY 1", 50.0f, kGold);
  AddIcon(root, "CoinIcon", UiPlace::At({0.0f, 0.0f}, {110.0f, 110.0f}), Icon::Coin, kGold);
  item.rewardedCoinTxt = &AddCaption(root, "RewardedCoinText", UiPlace::At({0.0f, -100.0f}, {270.0f, 70.0f}), "0", 54.0f);
  Image& claimed = AddImage(root, "ClaimedPanel", UiPlace::Fill(), {0.12f, 0.55f, 0.30f, 0.86f}, ImageShape::RoundedRect);
  claimed.cornerRadius = 40.0f;
  claimed.raycastTarget = false;
  AddCaption(claimed.gameObject(), "Check", UiPlace::At({0.0f, 20.0f}, {200.0f, 170.0f}), "\u2714", 150.0f);
  AddCaption(claimed.gameObject(), "ClaimedText", UiPlace::At({0.0f, -100.0f}, {270.0f, 60.0f}), "CLAIMED", 40.0f);
  item.claimedPanel = claimed.GetComponent<RectTransform>();
  item.todayMark = &AddOutlineMark(root, "TodayMark", 10.0f, 9.0f, 48.0f);
}

void BuildDailyRewardView(GameObject& root) {
  auto& view = root.AddComponent<DailyRewardViewController>();
  view.viewType = ViewType::DAILY_REWARD_VIEW;
  view.fadeGroup = &SetUpViewRoot(root);
  view.dailyRewardItemTemplate = &DailyRewardItemTemplate();
  AddMenuHeader(root, "DAILY REWARD", Icon::Gift).onClick.Subscribe([&view] { view.OnClickCloseButton(); });
  view.totalCoinsText = &AddCoinCounter(root, "TotalCoins", Pinned({0.0f, 1.0f}, {40.0f, -50.0f}, {340.0f, 112.0f}));

  // The grid and the buttons under it fit between the title and a little above the banner's
  // band, so one layout serves with a banner and without.
  RectTransform& items = AddElement(root, "DailyRewardItemsPanel", UiPlace::At({0.0f, 175.0f}, {842.0f, 842.0f}));
  GridLayout& grid = items.gameObject().AddComponent<GridLayout>();
  grid.columns = 3;
  grid.cellSize = {270.0f, 270.0f};
  grid.spacing = {16.0f, 16.0f};
  view.dailyrewardItemsPanelTrans = &items;

  // Today's reward, then either its claim button or the time until it can be claimed.
  AddIcon(root, "RewardCoinIcon", UiPlace::At({-90.0f, -315.0f}, {90.0f, 90.0f}), Icon::Coin, kGold);
  view.rewardCoinText = &AddCaption(root, "RewardCoinText", UiPlace::At({70.0f, -315.0f}, {220.0f, 100.0f}), "0", 76.0f, kWhite,
                                    TextAnchor::MiddleLeft);
  Button& claim = AddPillButton(root, "ClaimButton", UiPlace::At({0.0f, -470.0f}, {560.0f, 170.0f}), kGreen, "CLAIM", 80.0f);
  view.claimButtonTrans = claim.GetComponent<RectTransform>();
  claim.onClick.Subscribe([&view] { view.OnClickClaimButton(); });
  RectTransform& counting = AddElement(root, "CountingPanel", UiPlace::At({0.0f, -470.0f}, {760.0f, 170.0f}));
  view.countingPanelTrans = &counting;
  AddCaption(counting.gameObject(), "NextRewardCaption", UiPlace::At({0.0f, 50.0f}, {760.0f, 60.0f}), "NEXT REWARD IN", 42.0f,
             kMuted);
  view.nextRewardTimeText = &AddCaption(counting.gameObject(), "NextRewardTimeText", UiPlace::At({0.0f, -30.0f}, {760.0f, 100.0f}),
                                        "0:0:0", 84.0f);
  const Icon video = Icon::Play;
  view.freeCoinsButton = &AddPillButton(root, "FreeCoinsButton", UiPlace::At({0.0f, -665.0f}, {600.0f, 150.0f}), kOrange,
                                        "FREE COINS", 62.0f, &video);
  view.freeCoinsButton->onClick.Subscribe([&view] { view.OnClickFreeCoinsButton(); });
}

}  // namespace Quillmoor
