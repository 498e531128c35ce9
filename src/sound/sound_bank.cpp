// SoundBank: builds and indexes the game's clips, the effects and the music loops on worker threads
// when asked to, and keeps the music it holds to the loops wanted last. Relies on sound_effects,
// music_loops and the mixer's release hand-shake.
#include "sound/sound_bank.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/core/frame_stats.h"

namespace Quillmoor {

namespace {

// The browser build has no threads unless it was made with them.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHaveThreads = false;
#else
constexpr bool kHaveThreads = true;
#endif

}  // namespace

SoundBank::SoundBank(SoundBankBuild build)
    : musicInBackground_(build != SoundBankBuild::kNow),
      musicInSlices_(build == SoundBankBuild::kInSlices || (build == SoundBankBuild::kInBackground && !kHaveThreads)),
      music_(static_cast<size_t>(MusicLoopCount())) {
  if (build == SoundBankBuild::kInBackground && !musicInSlices_) {
    worker_ = std::thread([this] { BuildEffects(); });
  } else if (musicInSlices_) {
    effects_.reserve(kSoundEffectCount);  // built by Update(), or all at once by one who waits
    SpareTime::Add(*this);
  } else {
    BuildEffects();
  }
}

SoundBank::~SoundBank() {
  SpareTime::Remove(*this);
  if (!musicInSlices_) WaitForEffects();
  slicing_.reset();  // nobody waits for them any more
  effectSlices_.reset();
  JoinMusicWorker();
}

void SoundBank::BuildEffects() {
  effects_.reserve(kSoundEffectCount);
  for (int e = 0; e < kSoundEffectCount; ++e) {
    effects_.push_back(std::make_unique<AudioClip>(MakeSoundEffect(static_cast<SoundEffect>(e))));
  }
  effectsReady_.store(true, std::memory_order_release);
}

void SoundBank::WaitForEffects() const {
  if (musicInSlices_) {
    while (StepEffects()) {
    }
    return;
  }
  std::lock_guard<std::mutex> hold(join_);
  if (worker_.joinable()) worker_.join();
}

bool SoundBank::StepEffects() const {
  if (EffectsReady()) return false;
  if (!effectSlices_) {
    effectSlices_.emplace(MakeSoundEffectInSlices(static_cast<SoundEffect>(effects_.size()), effectBuilt_));
  }
  if (effectSlices_->Next()) return true;
  effects_.push_back(std::make_unique<AudioClip>(std::move(*effectBuilt_)));
  effectSlices_.reset();
  effectBuilt_.reset();
  if (effects_.size() < static_cast<size_t>(kSoundEffectCount)) return true;
  effectsReady_.store(true, std::memory_order_release);
  return false;
}

const AudioClip& SoundBank::Effect(SoundEffect effect) const {
  if (!EffectsReady()) WaitForEffects();
  return *effects_[static_cast<size_t>(effect)];
}

const AudioClip& SoundBank::Music(int index) const {
  assert(index >= 0 && index < MusicCount());
  if (building_ == index) {
    JoinMusicWorker();
    TakeFinishedBuild();
  }
  MusicSlot& slot = music_[static_cast<size_t>(index)];
  if (!slot.clip) slot.clip = std::make_unique<AudioClip>(MakeMusicLoop(index));
  slot.pinned = true;
  return *slot.clip;
}

const AudioClip* SoundBank::RequestMusic(int index) const {
  assert(index >= 0 && index < MusicCount());
  TakeFinishedBuild();
  Want(index);
  MusicSlot& slot = music_[static_cast<size_t>(index)];
  if (!slot.clip && !musicInBackground_) slot.clip = std::make_unique<AudioClip>(MakeMusicLoop(index));
  if (!slot.clip) {
    // Asked for now: ahead of any prefetch still waiting.
    if (building_ != index && std::find(queued_.begin(), queued_.end(), index) == queued_.end()) {
      queued_.insert(queued_.begin(), index);
    }
    StartNextBuild();
  }
  HandBackUnwanted();
  return slot.clip.get();
}

bool SoundBank::PrefetchMusic(int index) const {
  assert(index >= 0 && index < MusicCount());
  if (!musicInBackground_) return false;
  TakeFinishedBuild();
  Want(index);
  HandBackUnwanted();
  if (music_[static_cast<size_t>(index)].clip) return false;
  if (building_ != index && std::find(queued_.begin(), queued_.end(), index) == queued_.end()) {
    queued_.push_back(index);
  }
  StartNextBuild();
  return true;
}

bool SoundBank::MusicBuilt(int index) const {
  TakeFinishedBuild();
  return music_[static_cast<size_t>(index)].clip != nullptr;
}

void SoundBank::Update() const {
  if (!SpareTime::Driven()) BuildSlices(kSliceBudgetSeconds);
  TakeFinishedBuild();
  HandBackUnwanted();
}

void SoundBank::UseSpareTime(double seconds) {
  // Never the unbounded build a negative budget means.
  BuildSlices(std::max(seconds, 0.0));
}

void SoundBank::BuildSlices(double budgetSeconds) const {
  if (!musicInSlices_) return;
  const auto start = std::chrono::steady_clock::now();
  const auto inBudget = [&] {
    return budgetSeconds < 0.0 || std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < budgetSeconds;
  };
  // The effects first: the buttons of the first screen want theirs. A frame that worked on them
  // leaves the music for the next, so the two never share a budget.
  if (!EffectsReady() && budgetSeconds >= 0.0) {
    FrameStats::Note("effect_slice");
    while (inBudget() && StepEffects()) {
    }
    return;
  }
  if (!slicing_) return;
  FrameStats::Note("music_slice");
  bool more = true;
  while (more && inBudget()) more = slicing_->Step();
  if (more) return;
  built_ = std::make_unique<AudioClip>(slicing_->Take());
  slicing_.reset();
  musicDone_.store(true, std::memory_order_release);
}

size_t SoundBank::MusicBytes() const {
  size_t bytes = 0;
  const auto add = [&bytes](const std::unique_ptr<AudioClip>& clip) {
    if (clip) bytes += clip->Samples().size() * sizeof(float);
  };
  for (const MusicSlot& slot : music_) add(slot.clip);
  for (const auto& clip : handedBack_) add(clip);
  if (musicDone_.load(std::memory_order_acquire)) add(built_);
  return bytes;
}

void SoundBank::Want(int index) const {
  wanted_.erase(std::remove(wanted_.begin(), wanted_.end(), index), wanted_.end());
  wanted_.insert(wanted_.begin(), index);
  if (wanted_.size() > static_cast<size_t>(kKeptLoops)) wanted_.resize(static_cast<size_t>(kKeptLoops));
  // A prefetch nobody wants any more is not worth building.
  const auto unwanted = [this](int q) { return std::find(wanted_.begin(), wanted_.end(), q) == wanted_.end(); };
  queued_.erase(std::remove_if(queued_.begin(), queued_.end(), unwanted), queued_.end());
}

void SoundBank::StartNextBuild() const {
  while (building_ < 0 && !queued_.empty()) {
    const int index = queued_.front();
    queued_.erase(queued_.begin());
    if (music_[static_cast<size_t>(index)].clip) continue;
    building_ = index;
    musicDone_.store(false, std::memory_order_relaxed);
    if (musicInSlices_) {
      slicing_.emplace(index);
      continue;
    }
    musicWorker_ = std::thread([this, index] {
      built_ = std::make_unique<AudioClip>(MakeMusicLoop(index));
      musicDone_.store(true, std::memory_order_release);
    });
  }
}

void SoundBank::TakeFinishedBuild() const {
  if (building_ < 0 || !musicDone_.load(std::memory_order_acquire)) return;
  JoinMusicWorker();
  MusicSlot& slot = music_[static_cast<size_t>(building_)];
  if (!slot.clip) slot.clip = std::move(built_);
  // Never seen by the mixer, so it may go at once if it was not needed after all.
  built_.reset();
  building_ = -1;
  musicDone_.store(false, std::memory_order_relaxed);
  StartNextBuild();
}

void SoundBank::JoinMusicWorker() const {
  if (musicWorker_.joinable()) musicWorker_.join();
  BuildSlices(-1.0);  // one who waits for the build: the rest of it at once
}

void SoundBank::HandBackUnwanted() const {
  // Without a mixer the bank cannot know who reads a loop, so it keeps them all.
  if (!mixer_) return;
  for (int m = 0; m < MusicCount(); ++m) {
    MusicSlot& slot = music_[static_cast<size_t>(m)];
    if (!slot.clip || slot.pinned || std::find(wanted_.begin(), wanted_.end(), m) != wanted_.end()) continue;
    // A source's main clip may be played again (a resume) and its name is still read: not yet.
    if (mixer_->HoldsClip(*slot.clip)) continue;
    if (!mixer_->ReleaseClip(*slot.clip)) continue;  // too many outstanding: next frame
    handedBack_.push_back(std::move(slot.clip));
  }
  while (const AudioClip* released = mixer_->TakeReleasedClip()) {
    const auto it = std::find_if(handedBack_.begin(), handedBack_.end(),
                                 [released](const std::unique_ptr<AudioClip>& c) { return c.get() == released; });
    assert(it != handedBack_.end() && "another owner releases clips on the bank's mixer");
    if (it != handedBack_.end()) handedBack_.erase(it);
  }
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
