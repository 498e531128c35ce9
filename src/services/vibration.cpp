/*
 * Gates device pulses by a switch held only in the preference store, so a toggle governs the very
 * next pulse.
 */
#include "services/vibration.h"

#include "engine/storage/preference_store.h"
#include "platform/device/device_feedback.h"
#include "progression/preference_keys.h"

namespace Quillmoor::Vibration {

bool IsOff() { return PreferenceStore::Instance().GetInt(PreferenceKeys::PPK_VIBRATION, 1) == 0; }

// A missing key reads as 1 (on), so the first toggle stores 0.
void Toggle() { PreferenceStore::Instance().SetInt(PreferenceKeys::PPK_VIBRATION, IsOff() ? 1 : 0); }

void Pulse(int milliseconds) {
  if (CanVibrate() && !IsOff()) Vibrate(milliseconds);
}

}  // namespace Quillmoor::Vibration
