// AdScreen: the phone's screen as the two ad SDK layers see it. At most one full-screen ad is up
// at a time, with its countdown and close button, plus one banner strip. While a full-screen ad
// is up the game below is paused and gets no pointer input. Main thread only; the game draws it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/ads/ad_types.h"

namespace Quillmoor {

enum class AdFormat { Interstitial, Rewarded };

struct AdPresentation {
  std::string network;         // shown small under the title
  AdFormat format = AdFormat::Interstitial;
  double duration = 5.0;       // the countdown, seconds of real time
  double closableAfter = 0.0;  // the close button appears this many seconds in
};

// Layout pixels of the game's reference screen (1080 x 1920 unless told), origin top left.
struct AdRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  glm::vec2 Centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// The primary pointer in one frame, in screen pixels (mapped to layout pixels by the viewport).
struct AdPointer {
  bool down = false;  // went down this frame
  bool up = false;    // went up this frame
  glm::vec2 position{0.0f};
};

class AdScreen {
 public:
  static constexpr const char* kTitle = "Advertisement";
  static constexpr const char* kCloseButtonName = "AdCloseButton";

  using FinishedFn = std::function<void()>;            // the countdown reached 0
  using ClosedFn = std::function<void(bool watched)>;  // watched: closed after the countdown ended

  explicit AdScreen(glm::vec2 screenSize = {1080.0f, 1920.0f}) : screenSize_(screenSize) {}

  // The layout size; rectangles below are in its pixels.
  void SetScreenSize(glm::vec2 size) { screenSize_ = size; }
  glm::vec2 screenSize() const { return screenSize_; }
  // Where the layout sits on the real screen: screen = offset + layout * scale (the UI canvas's
  // letterboxed fit). Pointer positions come in screen pixels; FindElement answers in them.
  void SetViewport(float scale, glm::vec2 offset) {
    viewScale_ = scale;
    viewOffset_ = offset;
  }
  // Layout pixels at the top and bottom that notches and system bars take: the banner sits on the
  // bottom one, the countdown and the close button below the top one.
  void SetSafeInsets(float top, float bottom) {
    safeTop_ = top;
    safeBottom_ = bottom;
  }
  // Told true when a full-screen ad opens and false once it has gone. Without one nothing pauses.
  void SetPauseHandler(std::function<void(bool)> handler) { pause_ = std::move(handler); }
  // Told after every change and after every Update, so a drawing can follow while the game is
  // paused. One observer; null removes it.
  void SetObserver(std::function<void()> observer) { observer_ = std::move(observer); }

  bool IsShowing() const { return showing_; }
  // Opens the overlay; false, and nothing happens, while another ad is up.
  bool Present(const AdPresentation& ad, FinishedFn onFinished, ClosedFn onClosed);

  // Once a frame, also while the game is paused: a close asked for last frame takes effect, then
  // this frame's pointer, then the countdown moves on by realDelta.
  void Update(double realDelta, const AdPointer& pointer);
  // The close button, by pointer or script. Honoured only while the button is shown; the overlay
  // goes at the next Update, so the tap that closed it never reaches the game.
  bool PressClose();

  // What the overlay shows (meaningful while IsShowing()).
  const AdPresentation& current() const { return current_; }
  double elapsed() const { return elapsed_; }
  bool Finished() const { return showing_ && elapsed_ >= current_.duration; }
  bool CloseAvailable() const { return showing_ && elapsed_ >= current_.closableAfter; }
  // Whole seconds left, rounded up; 0 once the countdown has ended.
  int SecondsLeftShown() const;
  AdRect CloseButtonRect() const;
  AdRect CountdownRect() const;

  // Banner strip: the latest shown wins; hiding names the network so one cannot hide another's.
  void ShowBanner(std::string network, AdPosition position, AdSize size);
  void HideBanner(const std::string& network);
  bool BannerShown() const { return bannerShown_; }
  const std::string& bannerNetwork() const { return bannerNetwork_; }
  AdRect BannerRect() const;

  // Screen-pixel centre of a named element shown now ("AdCloseButton"), for scripted clicks.
  std::optional<glm::vec2> FindElement(std::string_view name) const;

 private:
  void Notify() {
    if (observer_) observer_();
  }

  glm::vec2 screenSize_;
  float viewScale_ = 1.0f;
  glm::vec2 viewOffset_{0.0f};
  std::function<void(bool)> pause_;
  std::function<void()> observer_;

  bool showing_ = false;
  bool finishedReported_ = false;
  bool closeRequested_ = false;
  bool pressedOnClose_ = false;
  double elapsed_ = 0.0;
  AdPresentation current_;
  FinishedFn onFinished_;
  ClosedFn onClosed_;

  float safeTop_ = 0.0f, safeBottom_ = 0.0f;
  bool bannerShown_ = false;
  std::string bannerNetwork_;
  AdPosition bannerPosition_ = AdPosition::Bottom;
  AdSize bannerSize_;
};

}  // namespace Quillmoor
