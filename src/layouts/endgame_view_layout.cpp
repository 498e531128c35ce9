// The end-game view's layout: level and coins on top; the result in the middle (turning sunburst,
// the completed or failed headline, the level's coins with claim and double buttons); the next
// level or replay button; home, balls and share at the bottom, above the banner's band. Relies on
// the view style.
#include "engine/ui/canvas_group.h"
#include "engine/ui/icons.h"
#include "layouts/view_layouts.h"
#include "layouts/view_style.h"
#include "ui/end_result_look.h"
#include "ui/endgame_view_controller.h"

namespace Quillmoor {
namespace {
using namespace ViewPalette;
}  // namespace

void BuildEndGameView(GameObject& root, float bannerBand) {
  auto& view = root.AddComponent<EndGameViewController>();
  view.viewType = ViewType::ENDGAME_VIEW;
  view.mainFadeGroup = &SetUpViewRoot(root);
  auto& look = root.AddComponent<EndResultLook>();
  look.backdropImage = &AddBackdrop(root, "Backdrop", look.completedBackdrop);

  // Top: the level to play next and the balance.
  const LevelAndCoinsBar top = AddLevelAndCoinsBar(root, "CurrentLevelText", "Level: 1");
  view.topPanelTrans = top.panel;
  view.currentLevelText = top.level;
  view.totalCoinsText = top.coins;

  // Result: slides in from the left.
  RectTransform& result = AddElement(root, "ResultPanel", UiPlace::At({0.0f, 250.0f}, {1000.0f, 1000.0f}));
  view.resultPanelTrans = &result;
  GameObject& panel = result.gameObject();
  Image& sunburst = AddImage(panel, "SunburstImage", UiPlace::At({0.0f, 230.0f}, {1150.0f, 1150.0f}), {1.0f, 0.86f, 0.35f, 0.42f});
  sunburst.SetSprite(SunburstSprite());
  sunburst.raycastTarget = false;
  view.sunbrustImageTrans = sunburst.GetComponent<RectTransform>();
  look.sunburstImage = &sunburst;

  // Two lines of text at this size: the box holds both, so the trophy can stand clear above them.
  Text& completed = AddCaption(panel, "LevelCompletedText", UiPlace::At({0.0f, 150.0f}, {1000.0f, 250.0f}),
                               "LEVEL COMPLETED!", 104.0f, kGold);
  AddIcon(completed.gameObject(), "Trophy", UiPlace::At({0.0f, 255.0f}, {230.0f, 230.0f}), Icon::Trophy, kGold);
  view.levelCompletedTextTrans = completed.GetComponent<RectTransform>();
  Text& failed = AddCaption(panel, "LevelFailedText", UiPlace::At({0.0f, 150.0f}, {1000.0f, 130.0f}), "LEVEL FAILED",
                            110.0f, {1.0f, 0.45f, 0.42f, 1.0f});
  AddIcon(failed.gameObject(), "Ball", UiPlace::At({0.0f, 200.0f}, {200.0f, 200.0f}), Icon::Ball, kMuted);
  view.levelFailedTextTrans = failed.GetComponent<RectTransform>();
  look.depthText = &AddCaption(panel, "DepthText", UiPlace::At({0.0f, 52.0f}, {1000.0f, 70.0f}), "REACHED 0% OF THE TOWER",
                               50.0f, kMuted);

  // The level's coins, claimed once: the claim button is part of the panel it hides.
  RectTransform& coinsPanel = AddElement(panel, "CollectedCoinsPanel", UiPlace::At({0.0f, -170.0f}, {820.0f, 360.0f}));
  view.collectedCoinsFadeGroup = &coinsPanel.gameObject().AddComponent<CanvasGroup>();
  GameObject& coins = AddCard(coinsPanel.gameObject(), "CoinsCard", UiPlace::Fill()).gameObject();
  AddIcon(coins, "CoinIcon", UiPlace::At({-250.0f, 80.0f}, {120.0f, 120.0f}), Icon::Coin, kGold);
  view.collectedCoinsText = &AddCaption(coins, "CollectedCoinsText", UiPlace::At({-40.0f, 80.0f}, {280.0f, 130.0f}), "0",
                                        110.0f, kWhite, TextAnchor::MiddleLeft);
  // The plain first action: the ways on wait for it, so it is the largest button on the card.
  Button& claim = AddPillButton(coins, "ClaimButton", UiPlace::At({0.0f, -85.0f}, {600.0f, 160.0f}), kGreen, "CLAIM", 76.0f);
  claim.onClick.Subscribe([&view] { view.OnClickClaimButton(); });
  const Icon video = Icon::Play;
  Button& twice = AddPillButton(coins, "DoubleCoinButton", UiPlace::At({255.0f, 80.0f}, {240.0f, 120.0f}), kOrange, "x2",
                                64.0f, &video);
  view.doubleCoinButtonTrans = twice.GetComponent<RectTransform>();
  twice.onClick.Subscribe([&view] { view.OnClickDoubleCoinButton(); });

  // Play on: grows in, between the coins card and the bottom row.
  RectTransform& mainButtons = AddElement(root, "MainButtonsPanel", UiPlace::At({0.0f, -330.0f}, {700.0f, 220.0f}));
  view.mainButtonsPanelTrans = &mainButtons;
  const Icon next = Icon::Next, replay = Icon::Replay;
  const UiPlace whole = UiPlace::At({0.0f, 0.0f}, {700.0f, 220.0f});
  Button& nextLevel = AddPillButton(mainButtons.gameObject(), "NextLevelButton", whole, kGreen, "NEXT LEVEL", 68.0f, &next);
  view.nextLevelButtonTrans = nextLevel.GetComponent<RectTransform>();
  nextLevel.onClick.Subscribe([&view] { view.OnClickPlayButton(); });
  Button& replayLevel = AddPillButton(mainButtons.gameObject(), "ReplayLevelButton", whole, kOrange, "REPLAY", 80.0f, &replay);
  view.replayLevelButtonTrans = replayLevel.GetComponent<RectTransform>();
  replayLevel.onClick.Subscribe([&view] { view.OnClickPlayButton(); });

  // Bottom: home, balls, share, their captions a little above the banner's band.
  GameObject& aboveBanner = AddAreaAboveBanner(root, bannerBand);
  RectTransform& bottom = AddElement(aboveBanner, "BottomPanel", BottomStrip(300.0f));
  view.bottonPanelTrans = &bottom;
  const glm::vec2 round(170.0f);
  Button& home = AddRoundButton(bottom.gameObject(), "HomeButton", UiPlace::At({-300.0f, 20.0f}, round), kBlue, Icon::Home);
  AddButtonCaption(home, "HOME", 36.0f);
  home.onClick.Subscribe([&view] { view.OnClickHomeButton(); });
  view.wayOutTrans.push_back(home.GetComponent<RectTransform>());
  Button& balls = AddRoundButton(bottom.gameObject(), "CharacterButton", UiPlace::At({0.0f, 20.0f}, round), kPurple, Icon::Ball);
  AddButtonCaption(balls, "BALLS", 36.0f);
  balls.onClick.Subscribe([&view] { view.OnClickCharacterButton(); });
  view.wayOutTrans.push_back(balls.GetComponent<RectTransform>());
  Button& share = AddRoundButton(bottom.gameObject(), "ShareButton", UiPlace::At({300.0f, 20.0f}, round), kGreen, Icon::Share);
  AddButtonCaption(share, "SHARE", 36.0f);
  share.onClick.Subscribe([&view] { view.OnClickShareButton(); });
}

}  // namespace Quillmoor
