// AdSdks: three plain pointers, written at start-up and read on the main thread.
#include "platform/ads/ad_sdks.h"

namespace Quillmoor {
namespace {

AdUnitSdk* g_adUnit = nullptr;
PlacementSdk* g_placement = nullptr;
AdScreen* g_screen = nullptr;

}  // namespace

void AdSdks::Install(AdUnitSdk* adUnit, PlacementSdk* placement, AdScreen* screen) {
  g_adUnit = adUnit;
  g_placement = placement;
  g_screen = screen;
}

AdUnitSdk* AdSdks::AdUnit() { return g_adUnit; }
PlacementSdk* AdSdks::Placement() { return g_placement; }
AdScreen* AdSdks::Screen() { return g_screen; }

}  // namespace Quillmoor
