// AdOverlayView: the overlay's elements, placed on the AdScreen's layout rectangles.
#include "services/ad_overlay_view.h"

#include <string>

#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"
#include "platform/ads/ad_screen.h"
#include "platform/ads/simulated_ad_unit_sdk.h"
#include "platform/ads/simulated_placement_sdk.h"

namespace Quillmoor {
namespace {

// Builds the ad overlay's canvas once, then mirrors the ad screen's state onto it. Creation lays
// out the banner and the full-screen panel and keeps pointers to the parts that change. While
// enabled, the view is the screen's observer, and each notification runs one refresh that reads
// the whole state and rewrites mostly what differs from what is shown. Data also flows back: the
// refresh gives the screen the canvas's scale and offset.
const glm::vec4 kPanel{0.06f, 0.06f, 0.09f, 0.97f};
const glm::vec4 kWhite{1.0f};
const glm::vec4 kDim{0.75f, 0.75f, 0.8f, 1.0f};
const glm::vec4 kRing{1.0f, 0.78f, 0.2f, 1.0f};
const glm::vec4 kCloseBack{0.2f, 0.2f, 0.25f, 1.0f};
const glm::vec4 kBanner{0.93f, 0.93f, 0.9f, 1.0f};
const glm::vec4 kBannerText{0.2f, 0.2f, 0.25f, 1.0f};

// A layout rectangle (pixels from the top left) as a place anchored at the canvas's top left.
UiPlace PlaceOf(const AdRect& r) {
  // Y is negated because layout rectangles count downwards while the canvas counts upwards; anchor
  // and pivot are both the top left corner. The rectangle {0, 1770, 1080, 150} lands at (0, -1770)
  // and reaches down to 1920.
  UiPlace p = UiPlace::At({r.x, -r.y}, {r.width, r.height}, {0.0f, 1.0f});
  p.pivot = {0.0f, 1.0f};
  return p;
}

void Place(RectTransform& rt, const AdRect& r) { ApplyPlace(rt, PlaceOf(r)); }

// What the body of the ad says: 0 interstitial, 1 rewarded still running, 2 rewarded watched.
int MessageOf(const AdScreen& s) {
  // Tested first, so an interstitial that has finished still gives 0 and never promises a reward.
  if (s.current().format == AdFormat::Interstitial) return 0;
  return s.Finished() ? 2 : 1;
}

const char* MessageText(int message) {
  switch (message) {
    case 1: return "Watch to the end for your reward";
    case 2: return "Reward earned!";
    default: return "Thanks for playing";
  }
}

}  // namespace

AdOverlayView& AdOverlayView::Create(Scene& scene, AdScreen& screen) {
  Canvas& canvas = CreateCanvas(scene, kObjectName, kSortingOrder, /*withEventSystem*/ false);
  canvas.backgroundColor = glm::vec4(0.0f);  // the views' own canvas fills the bars
  GameObject& root = canvas.gameObject();
  AdOverlayView& view = root.AddComponent<AdOverlayView>();
  view.screen_ = &screen;

  // The banner first, so a full-screen ad covers it as it covers the game.
  Image& banner = AddImage(root, "AdBanner", PlaceOf(AdRect{0, 1770, 1080, 150}), kBanner);
  view.banner_ = banner.gameObject().GetComponent<RectTransform>();
  view.bannerText_ = &AddText(banner.gameObject(), "AdBannerText", UiPlace::Fill(), "", 40.0f, kBannerText);

  Image& panel = AddImage(root, "AdPanel", UiPlace::Fill(), kPanel);
  view.panel_ = &panel.gameObject();
  GameObject& p = panel.gameObject();
  view.title_ = &AddText(p, "AdTitle", UiPlace::At({0.0f, -300.0f}, {900.0f, 110.0f}, {0.5f, 1.0f}), AdScreen::kTitle, 84.0f,
                         kWhite);
  view.title_->fontStyle = FontStyle::Bold;
  view.network_ = &AddText(p, "AdNetwork", UiPlace::At({0.0f, -390.0f}, {900.0f, 60.0f}, {0.5f, 1.0f}), "", 40.0f, kDim);
  AddImage(p, "AdPicture", UiPlace::At({0.0f, 40.0f}, {820.0f, 820.0f}), {0.18f, 0.2f, 0.3f, 1.0f}, ImageShape::RoundedRect)
      .raycastTarget = false;
  view.message_ = &AddText(p, "AdMessage", UiPlace::At({0.0f, -520.0f}, {900.0f, 140.0f}), "", 52.0f, kWhite);

  const AdRect countdown = screen.CountdownRect();
  Image& ringBack = AddImage(p, "AdCountdown", PlaceOf(countdown), {1.0f, 1.0f, 1.0f, 0.15f}, ImageShape::Ellipse);
  ringBack.raycastTarget = false;
  Image& ring = AddImage(ringBack.gameObject(), "AdCountdownRing", UiPlace::Fill(), kRing, ImageShape::Ellipse);
  ring.outlineWidth = 12.0f;
  ring.fillMethod = UiFillMethod::Radial360;
  ring.fillOrigin = UiFillOrigin::Top;
  ring.raycastTarget = false;
  view.ring_ = &ring;
  view.countdown_ = ringBack.GetComponent<RectTransform>();
  view.seconds_ = &AddText(ringBack.gameObject(), "AdSeconds", UiPlace::Fill(), "", 56.0f, kWhite);
  view.seconds_->fontStyle = FontStyle::Bold;

  Image& close = AddImage(p, AdScreen::kCloseButtonName, PlaceOf(screen.CloseButtonRect()), kCloseBack, ImageShape::Ellipse);
  AddIcon(close.gameObject(), "Icon", UiPlace::Fill({28.0f, 28.0f, 28.0f, 28.0f}), Icon::Close, kWhite);
  view.close_ = &close.gameObject();

  // Hidden until an ad shows; until then the texts hold what they may say, so that the loading
  // view's frames bake their glyphs ahead (each is set again when an ad shows).
  view.network_->SetText(std::string(SimulatedAdUnitSdk::kNetworkLabel) + " " + SimulatedPlacementSdk::kNetworkLabel);
  view.message_->SetText(std::string(MessageText(0)) + " " + MessageText(1) + " " + MessageText(2));
  view.seconds_->SetText("0");

  // Made live before the screen was known: start following it now.
  if (view.isActiveAndEnabled()) view.OnEnable();
  return view;
}

void AdOverlayView::OnEnable() {
  if (!screen_) return;
  // Registering alone would show only later changes; the refresh that follows brings the elements
  // in line with the state the screen already has.
  screen_->SetObserver([this] { Refresh(); });
  Refresh();
}

void AdOverlayView::OnDisable() {
  // The observer captures this view, so it is removed when the view is disabled and the screen
  // cannot call it afterwards.
  if (screen_) screen_->SetObserver(nullptr);
}

void AdOverlayView::Refresh() {
  if (!screen_) return;
  const AdScreen& s = *screen_;
  if (UiSystem* ui = UiSystem::Current()) {
    // The overlay spans the canvas as it grows to the screen's shape.
    const CanvasViewport vp = ui->viewport();
    screen_->SetScreenSize(vp.size);
    screen_->SetViewport(vp.scale, vp.offset);
    screen_->SetSafeInsets(vp.safeInsets.y, vp.safeInsets.w);
  }

  const bool showing = s.IsShowing();
  if (panel_->activeSelf() != showing) panel_->SetActive(showing);
  if (showing) {
    if (network_->text() != s.current().network) network_->SetText(s.current().network);
    const int seconds = s.Finished() ? 0 : s.SecondsLeftShown();
    if (seconds != shownSeconds_) {
      shownSeconds_ = seconds;
      seconds_->SetText(seconds > 0 ? std::to_string(seconds) : std::string());
    }
    const int message = MessageOf(s);
    if (message != shownMessage_) {
      shownMessage_ = message;
      message_->SetText(MessageText(message));
    }
    const double duration = s.current().duration;
    ring_->SetFillAmount(duration > 0.0 ? static_cast<float>(1.0 - s.elapsed() / duration) : 0.0f);
    const bool closable = s.CloseAvailable();
    if (close_->activeSelf() != closable) close_->SetActive(closable);
    // Below a notch, whatever the screen's shape.
    Place(*close_->GetComponent<RectTransform>(), s.CloseButtonRect());
    Place(*countdown_, s.CountdownRect());
  } else {
    shownSeconds_ = -1;
    shownMessage_ = -1;
  }

  const bool banner = s.BannerShown();
  GameObject& bannerObject = banner_->gameObject();
  if (bannerObject.activeSelf() != banner) bannerObject.SetActive(banner);
  if (banner) {
    Place(*banner_, s.BannerRect());
    if (shownBannerNetwork_ != s.bannerNetwork()) {
      shownBannerNetwork_ = s.bannerNetwork();
      bannerText_->SetText("Ad \xC2\xB7 " + shownBannerNetwork_);
    }
  }
}

}  // namespace Quillmoor
