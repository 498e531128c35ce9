// Layouts of the loading view (title, drawn ball, progress bar and percentage over an opaque
// night-blue screen) and of the character view over the ball shop's carousel (balance, close,
// swipe hint, and the select or unlock-with-price button above the banner's band). Relies on the
// view style.
#include "engine/ui/canvas_group.h"
#include "layouts/view_layouts.h"
#include "layouts/view_style.h"
#include "ui/character_view_controller.h"
#include "ui/loading_view_controller.h"

namespace Quillmoor {
namespace {
using namespace ViewPalette;
}  // namespace

void BuildLoadingView(GameObject& root) {
  SetUpViewRoot(root);
  auto& view = root.AddComponent<LoadingViewController>();
  view.viewType = ViewType::LOADING_VIEW;
  AddBackdrop(root, "Backdrop", kNight);
  AddImage(root, "Glow", UiPlace::At({0.0f, 300.0f}, {900.0f, 900.0f}), {0.25f, 0.35f, 0.80f, 0.18f}, ImageShape::Ellipse)
      .raycastTarget = false;
  AddIcon(root, "Ball", UiPlace::At({0.0f, 420.0f}, {230.0f, 230.0f}), Icon::Ball, kOrange);
  AddCaption(root, "Title", UiPlace::At({0.0f, 170.0f}, {1040.0f, 180.0f}), "QUILLMOOR", 140.0f);
  view.loadingPercentText = &AddCaption(root, "LoadingPercentText", UiPlace::At({0.0f, -230.0f}, {600.0f, 100.0f}), "0%", 76.0f,
                                        kGold);
  view.loadingSliderImage = &AddGauge(root, "LoadingSlider", UiPlace::At({0.0f, -340.0f}, {780.0f, 64.0f}), kOrange);
  AddText(root, "LoadingCaption", UiPlace::At({0.0f, -440.0f}, {600.0f, 70.0f}), "LOADING", 44.0f, kMuted).fontStyle =
      FontStyle::Bold;
}

void BuildCharacterView(GameObject& root, float bannerBand) {
  auto& view = root.AddComponent<CharacterViewController>();
  view.viewType = ViewType::CHARACTER_VIEW;
  view.fadeGroup = &SetUpViewRoot(root);

  RectTransform& top = AddElement(root, "TopPanel", TopStrip(330.0f));
  view.topPanelTrans = &top;
  Button& close =
      AddRoundButton(top.gameObject(), "CloseButton", Pinned({0.0f, 1.0f}, {40.0f, -40.0f}, {130.0f, 130.0f}), kRed, Icon::Close);
  close.onClick.Subscribe([&view] { view.OnClickCloseButton(); });
  view.totalCoinsText = &AddCoinCounter(top.gameObject(), "TotalCoins", Pinned({1.0f, 1.0f}, {-40.0f, -50.0f}, {340.0f, 112.0f}));
  AddCaption(top.gameObject(), "Title", Pinned({0.5f, 1.0f}, {0.0f, -200.0f}, {800.0f, 120.0f}), "BALLS", 100.0f, kGold);
  AddCaption(top.gameObject(), "SwipeHint", Pinned({0.5f, 1.0f}, {0.0f, -320.0f}, {900.0f, 64.0f}), "Swipe to see every ball",
             42.0f, kMuted);

  GameObject& aboveBanner = AddAreaAboveBanner(root, bannerBand);
  RectTransform& bottom = AddElement(aboveBanner, "BottomPanel", BottomStrip(400.0f));
  view.bottomPanelTrans = &bottom;
  // The ball in front: its name, and whether it is the one in use or still to be bought.
  view.charNameText = &AddCaption(bottom.gameObject(), "CharNameText", UiPlace::At({0.0f, 250.0f}, {900.0f, 120.0f}), "", 96.0f);
  view.charNameText->wrap = false;
  const UiPlace badge = UiPlace::At({0.0f, 135.0f}, {320.0f, 84.0f});
  view.inUseBadge = &AddBadge(bottom.gameObject(), "InUseBadge", badge, "\u2714 IN USE", kGreen);
  view.lockedBadge = &AddBadge(bottom.gameObject(), "LockedBadge", badge, "LOCKED", kMuted);
  Button& select = AddPillButton(bottom.gameObject(), "SelectButton", UiPlace::At({0.0f, -40.0f}, {600.0f, 190.0f}), kGreen,
                                 "SELECT", 84.0f);
  view.selectButton = &select;
  select.onClick.Subscribe([&view] { view.OnClickSelectButton(); });
  Button& unlock = AddPillButton(bottom.gameObject(), "UnlockButton", UiPlace::At({0.0f, -40.0f}, {600.0f, 190.0f}), kOrange,
                                 "", 84.0f);
  view.unlockButton = &unlock;
  unlock.onClick.Subscribe([&view] { view.OnClickUnlockButton(); });
  GameObject& face = *unlock.gameObject().FindChild("Face");
  // Label, coin and price leave room for a four-digit price inside the pill's round end.
  Text& unlockLabel = AddCaption(face, "UnlockLabel", UiPlace::At({-120.0f, 0.0f}, {300.0f, 120.0f}), "UNLOCK", 60.0f);
  unlockLabel.wrap = false;
  AddIcon(face, "CoinIcon", UiPlace::At({70.0f, 0.0f}, {72.0f, 72.0f}), Icon::Coin, kGold);
  view.charPriceText = &AddCaption(face, "CharPriceText", UiPlace::At({192.0f, 0.0f}, {150.0f, 110.0f}), "0", 60.0f, kWhite,
                                   TextAnchor::MiddleLeft);
}

}  // namespace Quillmoor
