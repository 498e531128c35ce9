// AdScreen: overlay state, its layout in proportion to the screen, and the banner strip.
#include "platform/ads/ad_screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Quillmoor {

// Drives one full-screen ad at a time and, apart from it, a banner strip. Present stores the ad
// and its callbacks, and each Update then handles a pending close, the pointer and the clock, in
// that order. PressClose merely records the wish, which the next Update carries out.
bool AdScreen::Present(const AdPresentation& ad, FinishedFn onFinished, ClosedFn onClosed) {
  if (showing_) return false;
  showing_ = true;
  finishedReported_ = false;
  closeRequested_ = false;
  pressedOnClose_ = false;
  elapsed_ = 0.0;
  current_ = ad;
  onFinished_ = std::move(onFinished);
  onClosed_ = std::move(onClosed);
  if (pause_) pause_(true);
  Notify();
  return true;
}

void AdScreen::Update(double realDelta, const AdPointer& pointer) {
  if (!showing_) return Notify();
  if (closeRequested_) {
    // Closing a 30 second ad after 8 gives false, and the finished callback is dropped without
    // being called.
    const bool watched = elapsed_ >= current_.duration;
    // The callbacks may open the next ad at once: clear our state before calling out.
    ClosedFn closed = std::move(onClosed_);
    onClosed_ = nullptr;
    onFinished_ = nullptr;
    showing_ = false;
    closeRequested_ = false;
    // Resume comes before the callback: if that opens another ad, its pause is the last word.
    if (pause_) pause_(false);
    if (closed) closed(watched);
    return Notify();
  }
  // A tap counts when it starts and ends on the button, as on a phone.
  const glm::vec2 at = (pointer.position - viewOffset_) / viewScale_;
  // Down is handled before up, so a tap within one frame counts too.
  if (pointer.down) pressedOnClose_ = CloseButtonRect().Contains(at);
  if (pointer.up) {
    if (pressedOnClose_ && CloseButtonRect().Contains(at)) PressClose();
    pressedOnClose_ = false;
  }
  // The clock moves after the pointer, so a tap is judged by the time of the previous update.
  elapsed_ += realDelta;
  if (!finishedReported_ && elapsed_ >= current_.duration) {
    // Set before the call so the callback runs once per ad.
    finishedReported_ = true;
    if (onFinished_) onFinished_();
  }
  Notify();
}

bool AdScreen::PressClose() {
  if (!CloseAvailable()) return false;
  closeRequested_ = true;
  return true;
}

int AdScreen::SecondsLeftShown() const {
  if (!showing_) return 0;
  // The small subtraction keeps rounding noise just above 3 from showing 4; 2.2 still shows 3.
  return static_cast<int>(std::ceil(std::max(0.0, current_.duration - elapsed_) - 1e-9));
}

AdRect AdScreen::CloseButtonRect() const {
  const float side = screenSize_.x * 0.12f;
  const float margin = screenSize_.x * 0.04f;
  // At 1080 wide: side 129.6, margin 43.2, left edge 907.2.
  return {screenSize_.x - margin - side, safeTop_ + margin, side, side};
}

AdRect AdScreen::CountdownRect() const {
  const float side = screenSize_.x * 0.12f;
  const float margin = screenSize_.x * 0.04f;
  return {margin, safeTop_ + margin, side, side};
}

void AdScreen::ShowBanner(std::string network, AdPosition position, AdSize size) {
  bannerShown_ = true;
  bannerNetwork_ = std::move(network);
  bannerPosition_ = position;
  bannerSize_ = size;
  Notify();
}

void AdScreen::HideBanner(const std::string& network) {
  if (bannerShown_ && bannerNetwork_ == network) bannerShown_ = false;
  Notify();
}

AdRect AdScreen::BannerRect() const {
  if (!bannerShown_) return {};
  const float w = std::min(static_cast<float>(bannerSize_.width), screenSize_.x);
  const float h = static_cast<float>(bannerSize_.height);
  const float x = (screenSize_.x - w) * 0.5f;
  return {x, bannerPosition_ == AdPosition::Top ? safeTop_ : screenSize_.y - safeBottom_ - h, w, h};
}

std::optional<glm::vec2> AdScreen::FindElement(std::string_view name) const {
  if (name == kCloseButtonName && CloseAvailable() && !closeRequested_) {
    // Reverses the mapping in Update, so a click at this point hits the button.
    return viewOffset_ + CloseButtonRect().Centre() * viewScale_;
  }
  return std::nullopt;
}

}  // namespace Quillmoor
