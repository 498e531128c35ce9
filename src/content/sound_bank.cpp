// SoundBank: builds and indexes the game's clips, the effects on a worker thread when asked to.
// Relies on sound_effects and music_loops.
#include "content/sound_bank.h"

#include <cassert>
#include <string>

namespace Quillmoor {

namespace {

// The browser build has no threads unless it was made with them.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHaveThreads = false;
#else
constexpr bool kHaveThreads = true;
#endif

}  // namespace

// The worker starts in the constructor body, when every member is already initialised, so
// BuildEffects never meets an unconstructed vector. Where there are no threads, kInBackground ends
// up building right here.
SoundBank::SoundBank(SoundBankBuild build) : music_(static_cast<size_t>(MusicLoopCount())) {
  if (build == SoundBankBuild::kInBackground && kHaveThreads) {
    worker_ = std::thread([this] { BuildEffects(); });
  } else {
    BuildEffects();
  }
}

// A std::thread destroyed while still joinable ends the program, so the worker is joined before
// the members go.
SoundBank::~SoundBank() { WaitForEffects(); }

void SoundBank::BuildEffects() {
  effects_.reserve(kSoundEffectCount);
  for (int e = 0; e < kSoundEffectCount; ++e) {
    // Clips are appended in enumeration order, which is what lets Effect index the vector by the
    // enumeration's value.
    effects_.push_back(std::make_unique<AudioClip>(MakeSoundEffect(static_cast<SoundEffect>(e))));
  }
  // Release pairs with the acquire in EffectsReady: a thread that reads true also sees the filled
  // vector.
  effectsReady_.store(true, std::memory_order_release);
}

void SoundBank::WaitForEffects() const {
  // The lock keeps two callers from joining at once. After the first join, or when no worker was
  // started, joinable() is false and the call returns.
  std::lock_guard<std::mutex> hold(join_);
  if (worker_.joinable()) worker_.join();
}

const AudioClip& SoundBank::Effect(SoundEffect effect) const {
  if (!EffectsReady()) WaitForEffects();
  return *effects_[static_cast<size_t>(effect)];
}

const AudioClip& SoundBank::Music(int index) const {
  assert(index >= 0 && index < MusicCount());
  std::unique_ptr<AudioClip>& slot = music_[static_cast<size_t>(index)];
  if (!slot) slot = std::make_unique<AudioClip>(MakeMusicLoop(index));
  return *slot;
}

void SoundBank::BuildAllMusic() const {
  for (int m = 0; m < MusicCount(); ++m) Music(m);
}

const AudioClip* SoundBank::Find(std::string_view name) const {
  WaitForEffects();
  for (const auto& clip : effects_) {
    if (clip->Name() == name) return clip.get();
  }
  if (name.substr(0, 6) != "music_") return nullptr;
  for (int m = 0; m < MusicCount(); ++m) {
    // Names are compared before Music is called, so only the loop that matches is synthesised.
    if (MusicLoopName(m) == name) return &Music(m);
  }
  return nullptr;
}

std::vector<const AudioClip*> SoundBank::All() const {
  WaitForEffects();
  std::vector<const AudioClip*> all;
  all.reserve(effects_.size() + music_.size());
  for (const auto& clip : effects_) all.push_back(clip.get());
  for (int m = 0; m < MusicCount(); ++m) all.push_back(&Music(m));
  return all;
}

}  // namespace Quillmoor
