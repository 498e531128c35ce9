/*
 * Keeps one process-wide set of device callbacks, built on first use; setting it replaces the
 * whole set, and each action tests its own callback before calling it.
 */
#include "platform/device/device_feedback.h"

#include <utility>

namespace Quillmoor {
namespace {

DeviceFeedback& Current() {
  static DeviceFeedback feedback;
  return feedback;
}

}  // namespace

void SetDeviceFeedback(DeviceFeedback feedback) { Current() = std::move(feedback); }
bool CanVibrate() { return static_cast<bool>(Current().vibrate); }

void Vibrate(int milliseconds) {
  if (Current().vibrate) Current().vibrate(milliseconds);
}

void KeepScreenOn(bool on) {
  if (Current().keepScreenOn) Current().keepScreenOn(on);
}

}  // namespace Quillmoor
