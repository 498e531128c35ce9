// AdSdks: where the game's ad wrappers find the two networks and the ad screen. The app installs
// them once at start-up; tests install fakes. Unset entries are null and the wrappers stay idle.
// Whatever is installed must outlive every component that uses it.
#pragma once

namespace Quillmoor {

class AdScreen;
class AdUnitSdk;
class PlacementSdk;

class AdSdks {
 public:
  static void Install(AdUnitSdk* adUnit, PlacementSdk* placement, AdScreen* screen);
  static void Uninstall() { Install(nullptr, nullptr, nullptr); }
  static AdUnitSdk* AdUnit();
  static PlacementSdk* Placement();
  static AdScreen* Screen();
};

}  // namespace Quillmoor
