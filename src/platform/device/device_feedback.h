// DeviceFeedback: what a phone does for a player beyond the screen and the speaker: a short
// vibration, and keeping the screen on while a level is played. The browser gives both where it
// can (navigator.vibrate, the Screen Wake Lock); a desktop has neither, and with nothing set every
// call does nothing.
#pragma once

#include <functional>

namespace Quillmoor {

struct DeviceFeedback {
  std::function<void(int milliseconds)> vibrate;  // empty: the device cannot vibrate
  std::function<void(bool on)> keepScreenOn;      // empty: the screen's own timeout rules
};

void SetDeviceFeedback(DeviceFeedback feedback);
bool CanVibrate();
void Vibrate(int milliseconds);
void KeepScreenOn(bool on);

}  // namespace Quillmoor
