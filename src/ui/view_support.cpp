// The views' shared helpers.
#include "ui/view_support.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/game_object.h"
#include "engine/core/trace.h"
#include "gameplay/service_access.h"
#include "services/sound_manager.h"

namespace Quillmoor {
namespace {
// Gives the views their click sound, visibility switches, number texts and web addresses through
// free functions. The one state kept here is the opener: SetUrlOpener replaces it, and until then
// it is empty and OpenUrl skips the call.
UrlOpener& Opener() {
  static UrlOpener opener;
  return opener;
}
}  // namespace

void PlayClickSound() {
  if (SoundManager* sound = Services::Sound()) sound->PlaySound(sound->Button());
}

void SetShown(Component* part, bool shown) {
  if (part) part->gameObject().SetActive(shown);
}

bool IsShown(const Component* part) { return part && part->gameObject().activeSelf(); }

std::string IntegerText(long long value) { return std::to_string(value); }

std::string ShortestNumberText(float value) {
  char buffer[32];
  // Stops at the first digit count that reads back as the same float; nine digits are enough for
  // any finite one.
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  return buffer;
}

void SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

void OpenUrl(const std::string& url) {
  if (Trace::Enabled()) TraceLine("open_url").Add("url", url).Emit();
  if (Opener()) Opener()(url);
}

}  // namespace Quillmoor
