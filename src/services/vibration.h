// Vibration: the player's switch for it (kept under PPK_VIBRATION, on unless turned off) and the
// game's two pulses. On a device that cannot vibrate (a desktop) the switch is kept all the same
// and the pulses do nothing.
#pragma once

namespace Quillmoor::Vibration {

inline constexpr int kBreakMs = 15;   // each ring smashed
inline constexpr int kDeathMs = 220;  // the ball on a deadly segment

bool IsOff();
void Toggle();
// Vibrates for `milliseconds` if the switch is on.
void Pulse(int milliseconds);

}  // namespace Quillmoor::Vibration
