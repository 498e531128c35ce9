// AdOverlayView: the ad screen drawn with the UI toolkit on a canvas above every view. While a
// full-screen ad is up: a dark panel over the whole screen that catches every press,
// "Advertisement", the network's name, a countdown ring with the seconds left and, once the ad
// allows it, the close button "AdCloseButton". While a banner is shown: the strip where the SDK
// put it. It follows the AdScreen through the screen's observer, so it keeps up while the game
// below is paused. The close button is only drawn here: the AdScreen takes the tap itself, at the
// same place, because the UI's clicks wait for an unpaused frame. Relies on AdScreen, engine/ui.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace Quillmoor {

class AdScreen;
class Canvas;
class Image;
class RectTransform;
class Scene;
class Text;

class AdOverlayView : public Component {
 public:
  static constexpr int kSortingOrder = 1000;
  static constexpr const char* kObjectName = "AdOverlay";

  // Builds the overlay's canvas as a root of `scene` (the persistent scene keeps it across loads)
  // drawing `screen`, which must outlive it.
  static AdOverlayView& Create(Scene& scene, AdScreen& screen);

  // Mirrors the screen now: what is shown, the countdown, the close button, the banner, and the
  // viewport (from the UI system's screen) that maps the pointer onto the layout.
  void Refresh();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  AdScreen* screen_ = nullptr;
  GameObject* panel_ = nullptr;
  Text* title_ = nullptr;
  Text* network_ = nullptr;
  Text* message_ = nullptr;
  Image* ring_ = nullptr;
  Text* seconds_ = nullptr;
  GameObject* close_ = nullptr;
  RectTransform* banner_ = nullptr;
  RectTransform* countdown_ = nullptr;
  Text* bannerText_ = nullptr;
  int shownSeconds_ = -1;
  int shownMessage_ = -1;
  std::string shownBannerNetwork_;
};

}  // namespace Quillmoor
