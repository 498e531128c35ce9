// Mixer: the main-thread side (source views and commands) and the audio-thread side (voices, fades, mixing).
// Relies on SpscQueue for the hand-over; everything Mix touches is sized in the constructor.
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace Quillmoor {

namespace {

// Work is cut into blocks this long so that fades and volume ramps stay short whatever the caller asks for.
constexpr int kBlockFrames = 256;
// The published word keeps the position in its low 40 bits and the play serial in the 24 above,
// which is why Play masks serials to 0xFFFFFF. At 48 kHz, 40 bits of frames last about 265 days.
constexpr int kPositionBits = 40;
constexpr uint64_t kPositionMask = (uint64_t{1} << kPositionBits) - 1;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

Mixer::Mixer(const MixerConfig& config)
    : config_(config),
      views_(static_cast<size_t>(config.maxSources)),
      commands_(static_cast<size_t>(config.commandCapacity)),
      published_(static_cast<size_t>(config.maxSources)),
      released_(static_cast<size_t>(config.maxReleases)),
      sources_(static_cast<size_t>(config.maxSources)),
      voices_(static_cast<size_t>(config.maxVoices)),
      draining_(static_cast<size_t>(config.maxReleases), nullptr) {
  assert(config.maxSources > 0 && config.maxVoices > 0 && config.commandCapacity > 0 && config.maxReleases > 0);
  // Reserved up front to the limit that ReleaseClip enforces, so its push_back does not
  // reallocate.
  releasing_.reserve(static_cast<size_t>(config.maxReleases));
  assert(config.declickFrames >= 0);
}

// ---- main thread ----

void Mixer::Send(const Command& command) {
  // A plain int is enough for the count, because Send and DroppedCommands both belong to the main
  // thread.
  if (!commands_.Push(command)) ++droppedCommands_;
}

const Mixer::SourceView& Mixer::View(AudioSourceId id) const {
  assert(IsValid(id));
  return views_[static_cast<size_t>(id.index)];
}

Mixer::SourceView& Mixer::View(AudioSourceId id) {
  assert(IsValid(id));
  return views_[static_cast<size_t>(id.index)];
}

// The range test comes first because a null id has index -1. The alive flag rejects an id between
// destroy and reuse, the generation after reuse: slot 0 first hands out {0, 1}, then {0, 2}, so
// the old handle no longer matches.
bool Mixer::IsValid(AudioSourceId id) const {
  if (id.index < 0 || id.index >= config_.maxSources) return false;
  const SourceView& view = views_[static_cast<size_t>(id.index)];
  return view.alive && view.generation == id.generation;
}

AudioSourceId Mixer::CreateSource(int maxOneShots) {
  assert(maxOneShots >= 1);
  for (int i = 0; i < config_.maxSources; ++i) {
    SourceView& view = views_[static_cast<size_t>(i)];
    if (view.alive) continue;
    const uint32_t generation = view.generation + 1;
    // The play serial keeps counting across reuse so that stale published positions never match.
    const uint32_t serial = view.playSerial;
    view = SourceView{};
    view.alive = true;
    view.generation = generation;
    view.playSerial = serial;
    // The cap travels in the float field and Apply casts it back to int. The queue keeps order, so
    // the slot is opened before any later command for it is applied.
    Send({CommandType::kOpen, false, i, nullptr, static_cast<float>(maxOneShots), 0});
    return {i, generation};
  }
  assert(false && "every mixer source is in use");
  return {};
}

// The slot can be handed out again at once: kClose sits in the queue ahead of the next kOpen, and
// the voices it leaves fading no longer belong to the slot.
void Mixer::DestroySource(AudioSourceId id) {
  SourceView& view = View(id);
  view.alive = false;
  Send({CommandType::kClose, false, id.index, nullptr, 0.0f, 0});
}

void Mixer::PlayOneShot(AudioSourceId id, const AudioClip& clip, float volumeScale) {
  (void)View(id);
  assert(volumeScale >= 0.0f);
  assert(!IsReleasing(clip) && "a released clip is played again");
  // RenderVoice reads a frame before it tests for the clip's end, so a one-shot without frames is
  // not sent.
  if (clip.Frames() == 0) return;
  Send({CommandType::kOneShot, false, id.index, &clip, volumeScale, 0});
}

// The view changes at once and the voice follows at the next Mix. Until then the new serial
// differs from whatever is published, so IsPlaying is already true and the position reads 0
// instead of the previous clip's.
void Mixer::Play(AudioSourceId id, const AudioClip& clip, bool loop) {
  assert(!IsReleasing(clip) && "a released clip is played again");
  SourceView& view = View(id);
  view.clip = &clip;
  view.loop = loop;
  view.started = true;
  view.paused = false;
  // Serial 0 means "stopped" in the published word; skip it and keep to the bits it has there.
  view.playSerial = (view.playSerial + 1) & 0xFFFFFFu;
  // After serial 0xFFFFFF the mask gives 0, and the next play gets 1.
  if (view.playSerial == 0) view.playSerial = 1;
  Send({CommandType::kPlay, loop, id.index, &clip, 0.0f, view.playSerial});
}

// The view keeps its clip, so HoldsClip goes on reporting it after a stop. Clearing started is
// what makes IsPlaying, IsPaused and the position queries answer for a stopped source.
void Mixer::Stop(AudioSourceId id) {
  SourceView& view = View(id);
  view.started = false;
  view.paused = false;
  Send({CommandType::kStop, false, id.index, nullptr, 0.0f, 0});
}

void Mixer::Pause(AudioSourceId id) {
  View(id).paused = true;
  Send({CommandType::kPause, false, id.index, nullptr, 0.0f, 0});
}

void Mixer::Resume(AudioSourceId id) {
  View(id).paused = false;
  Send({CommandType::kResume, false, id.index, nullptr, 0.0f, 0});
}

void Mixer::SetVolume(AudioSourceId id, float volume) {
  SourceView& view = View(id);
  view.volume = Clamp01(volume);
  Send({CommandType::kVolume, false, id.index, nullptr, view.volume, 0});
}

float Mixer::Volume(AudioSourceId id) const { return View(id).volume; }

void Mixer::SetMute(AudioSourceId id, bool mute) {
  View(id).mute = mute;
  Send({CommandType::kMute, mute, id.index, nullptr, 0.0f, 0});
}

bool Mixer::IsMuted(AudioSourceId id) const { return View(id).mute; }

const AudioClip* Mixer::Clip(AudioSourceId id) const { return View(id).clip; }

bool Mixer::IsLooping(AudioSourceId id) const { return View(id).loop; }

// Pause sets the flag even when no main clip was started, since it also holds one-shots; started
// keeps that case from being reported as a paused main clip.
bool Mixer::IsPaused(AudioSourceId id) const {
  const SourceView& view = View(id);
  return view.started && view.paused;
}

bool Mixer::IsPlaying(AudioSourceId id) const {
  const SourceView& view = View(id);
  if (!view.started || view.paused) return false;
  if (view.loop) return true;
  // The acquire pairs with the release store in RenderVoice. If play 5 has ended, finishedSerial
  // is 5 and the answer is false; the next Play makes the view's serial 6 and the answer is true
  // again without waiting for Mix.
  const uint32_t finished = published_[static_cast<size_t>(id.index)].finishedSerial.load(std::memory_order_acquire);
  return finished != view.playSerial;
}

int64_t Mixer::PositionFrames(AudioSourceId id) const {
  const SourceView& view = View(id);
  if (!view.started) return 0;
  // Serial and position share one atomic word so that they come from the same Mix. With playSerial
  // 5, the word (5 << 40) | 4800 yields 4800 frames, or 0.1 s; with playSerial 6 it is from the
  // earlier play and yields 0.
  const uint64_t word = published_[static_cast<size_t>(id.index)].serialAndPosition.load(std::memory_order_acquire);
  if ((word >> kPositionBits) != view.playSerial) return 0;
  return static_cast<int64_t>(word & kPositionMask);
}

double Mixer::Time(AudioSourceId id) const {
  return static_cast<double>(PositionFrames(id)) / kAudioSampleRate;
}

void Mixer::SetMasterVolume(float volume) {
  Send({CommandType::kMaster, false, -1, nullptr, Clamp01(volume), 0});
}

// A clip counts as outstanding from here until TakeReleasedClip hands it back, not just until the
// audio thread is done with it. That bound guarantees a free draining_ slot in Apply and room in
// released_ in ConfirmReleases.
bool Mixer::ReleaseClip(const AudioClip& clip) {
  assert(!IsReleasing(clip));
  if (releasing_.size() >= static_cast<size_t>(config_.maxReleases)) return false;
  // Not through Send: a dropped release would leave the caller waiting for ever.
  if (!commands_.Push({CommandType::kRelease, false, -1, &clip, 0.0f, 0})) return false;
  releasing_.push_back(&clip);
  return true;
}

const AudioClip* Mixer::TakeReleasedClip() {
  const AudioClip* clip = nullptr;
  if (!released_.Pop(clip)) return nullptr;
  // Every clip in released_ was recorded by ReleaseClip, so the search finds it. Erasing it lets
  // another release be sent.
  releasing_.erase(std::find(releasing_.begin(), releasing_.end(), clip));
  return clip;
}

// One-shots leave no trace in the views, so a clip that sounds just as a one-shot gives false
// here.
bool Mixer::HoldsClip(const AudioClip& clip) const {
  for (const SourceView& view : views_) {
    if (view.alive && view.clip == &clip) return true;
  }
  return false;
}

bool Mixer::IsReleasing(const AudioClip& clip) const {
  return std::find(releasing_.begin(), releasing_.end(), &clip) != releasing_.end();
}

// ---- audio thread ----

void Mixer::FadeOut(Voice& voice, FadeEnd end) {
  // RenderVoice skips held voices, so a fade on one would never advance. Setting the level
  // straight to 0 lets SettleInstantFades carry out the end before mixing.
  if (config_.declickFrames == 0 || voice.held) {
    voice.fade = 0.0f;
    voice.fadeStep = 0.0f;
    voice.fadeEnd = end;
    return;
  }
  // The ramp starts from the present level, so a voice caught halfway through a fade-in does not
  // jump: with 96 frames the step is -1/96 and a level of 0.5 reaches silence in 48 frames.
  voice.fadeStep = -1.0f / static_cast<float>(config_.declickFrames);
  voice.fadeEnd = end;
}

// Also turns round a fade towards a hold, rising from the level it had reached. Callers skip
// voices marked kFree, because clearing that mark would bring a stopped sound back.
void Mixer::FadeIn(Voice& voice) {
  voice.held = false;
  voice.fadeEnd = FadeEnd::kNone;
  if (config_.declickFrames == 0) {
    voice.fade = 1.0f;
    voice.fadeStep = 0.0f;
    return;
  }
  voice.fadeStep = 1.0f / static_cast<float>(config_.declickFrames);
}

void Mixer::FreeVoice(int v) {
  Voice& voice = voices_[static_cast<size_t>(v)];
  if (voice.source >= 0) {
    SourceState& source = sources_[static_cast<size_t>(voice.source)];
    // The source may already have another main voice or none, so its link is cleared just when it
    // still names this voice. mainSerial stays, which lets Publish tell an ended clip from a
    // stopped one.
    if (source.mainVoice == v) source.mainVoice = -1;
  }
  voice = Voice{};
}

// Returns a free slot, or cuts the oldest non-main voice at once, without a fade. Voices that
// kPlay, kStop or kClose has detached count as non-main. The result is -1 when every voice is a
// main one, so callers must test it.
int Mixer::AllocateVoice() {
  int oldest = -1;
  for (int v = 0; v < config_.maxVoices; ++v) {
    const Voice& voice = voices_[static_cast<size_t>(v)];
    if (voice.clip == nullptr) return v;
    // Main clips are never taken for a one-shot; among the rest the oldest goes.
    if (!voice.main && (oldest < 0 || voice.order < voices_[static_cast<size_t>(oldest)].order)) oldest = v;
  }
  if (oldest >= 0) FreeVoice(oldest);
  return oldest;
}

void Mixer::StartVoice(int v, int source, const AudioClip& clip, float scale, bool loop, bool main, uint32_t serial) {
  Voice& voice = voices_[static_cast<size_t>(v)];
  voice = Voice{};
  voice.clip = &clip;
  voice.source = source;
  voice.scale = scale;
  voice.loop = loop;
  voice.main = main;
  voice.serial = serial;
  // Orders only grow, so the smallest among live voices marks the oldest; both stealing searches
  // rely on this.
  voice.order = nextOrder_++;
  // kPlay un-pauses the source first, so this case is a one-shot on a paused source. It waits at
  // level 0, and FadeIn lifts it from there on resume.
  if (sources_[static_cast<size_t>(source)].paused) {
    voice.held = true;
    voice.fade = 0.0f;
  }
}

// Keeps the source's live one-shots below its cap, fading the oldest out to make room for one more.
void Mixer::CapOneShots(int source) {
  const int cap = sources_[static_cast<size_t>(source)].maxOneShots;
  // Each round marks one voice kFree, which takes it out of the count, so the loop ends. With a
  // cap of 8 and 8 live, the first round fades the oldest and the second counts 7 and returns. The
  // cap must be at least 1, or no count would be below it.
  for (;;) {
    int live = 0;
    int oldest = -1;
    for (int v = 0; v < config_.maxVoices; ++v) {
      const Voice& voice = voices_[static_cast<size_t>(v)];
      if (voice.clip == nullptr || voice.source != source || voice.main || voice.fadeEnd == FadeEnd::kFree) continue;
      ++live;
      if (oldest < 0 || voice.order < voices_[static_cast<size_t>(oldest)].order) oldest = v;
    }
    if (live < cap) return;
    FadeOut(voices_[static_cast<size_t>(oldest)], FadeEnd::kFree);
  }
}

// Runs on the audio thread before any block is mixed. The two commands without a source are
// handled first, because their index of -1 must not reach sources_.
void Mixer::Apply(const Command& c) {
  if (c.type == CommandType::kMaster) {
    master_ = c.value;
    return;
  }
  if (c.type == CommandType::kRelease) {
    for (Voice& voice : voices_) {
      if (voice.clip == c.clip && voice.fadeEnd != FadeEnd::kFree) FadeOut(voice, FadeEnd::kFree);
    }
    // A free slot exists: the main thread has at most maxReleases outstanding.
    *std::find(draining_.begin(), draining_.end(), nullptr) = c.clip;
    return;
  }
  SourceState& source = sources_[static_cast<size_t>(c.source)];
  switch (c.type) {
    case CommandType::kOpen:
      source = SourceState{};
      source.open = true;
      source.maxOneShots = static_cast<int>(c.value);
      // Publish skips closed sources, so the word left by the slot's previous owner stays until it
      // is cleared here.
      published_[static_cast<size_t>(c.source)].serialAndPosition.store(0, std::memory_order_release);
      break;
    case CommandType::kClose:
      for (Voice& voice : voices_) {
        if (voice.clip == nullptr || voice.source != c.source) continue;
        // An orphaned voice is rendered with a source gain of 1, so the present gain is folded
        // into its scale to keep the level steady: scale 0.5 at gain 0.6 becomes 0.3. This must
        // come before the source state is reset below.
        voice.scale *= source.gain;
        voice.source = -1;
        voice.main = false;
        FadeOut(voice, FadeEnd::kFree);
      }
      source = SourceState{};
      break;
    case CommandType::kOneShot: {
      CapOneShots(c.source);
      const int v = AllocateVoice();
      if (v >= 0) StartVoice(v, c.source, *c.clip, c.value, false, false, 0);
      break;
    }
    case CommandType::kPlay: {
      if (source.mainVoice >= 0) {
        Voice& old = voices_[static_cast<size_t>(source.mainVoice)];
        // Once detached, the old voice can no longer report itself finished, and AllocateVoice may
        // take its slot if the pool is full.
        old.main = false;
        FadeOut(old, FadeEnd::kFree);
        source.mainVoice = -1;
      }
      if (source.paused) {
        source.paused = false;
        // One-shots held by the pause go on with the new clip. The old main voice was marked kFree
        // above, so it is not faded back in.
        for (Voice& voice : voices_) {
          if (voice.clip != nullptr && voice.source == c.source && voice.fadeEnd != FadeEnd::kFree) FadeIn(voice);
        }
      }
      // Stored before a voice is sought, so that Publish reports this play at its start even when
      // none can be had.
      source.mainSerial = c.serial;
      int v = AllocateVoice();
      if (v < 0) break;
      StartVoice(v, c.source, *c.clip, 1.0f, c.flag, true, c.serial);
      source.mainVoice = v;
      break;
    }
    case CommandType::kStop:
      for (Voice& voice : voices_) {
        if (voice.clip == nullptr || voice.source != c.source) continue;
        voice.main = false;
        FadeOut(voice, FadeEnd::kFree);
      }
      source.mainVoice = -1;
      source.mainSerial = 0;
      source.paused = false;
      break;
    case CommandType::kPause:
      if (source.paused) break;
      source.paused = true;
      for (Voice& voice : voices_) {
        // Voices already ending are left alone: turning their kFree into kHold would make a
        // stopped sound return on Resume.
        if (voice.clip != nullptr && voice.source == c.source && voice.fadeEnd != FadeEnd::kFree) FadeOut(voice, FadeEnd::kHold);
      }
      break;
    case CommandType::kResume:
      if (!source.paused) break;
      source.paused = false;
      for (Voice& voice : voices_) {
        if (voice.clip != nullptr && voice.source == c.source && voice.fadeEnd != FadeEnd::kFree) FadeIn(voice);
      }
      break;
    case CommandType::kVolume:
      source.volume = c.value;
      break;
    case CommandType::kMute:
      source.mute = c.flag;
      break;
    case CommandType::kMaster:
    case CommandType::kRelease:
      break;
  }
}

// Adds the voice to out and advances it. At the top of each pass the position lies inside the
// clip, because the end is dealt with right after each step.
void Mixer::RenderVoice(int v, float* out, int frames) {
  Voice& voice = voices_[static_cast<size_t>(v)];
  if (voice.held) return;
  const AudioClip& clip = *voice.clip;
  const float* data = clip.Data();
  const int64_t length = clip.Frames();
  const bool stereo = clip.Channels() == 2;
  float g0 = 1.0f;
  float dg = 0.0f;
  if (voice.source >= 0) {
    const SourceState& source = sources_[static_cast<size_t>(voice.source)];
    g0 = source.blockStartGain;
    // The ramp uses i + 1, so the last frame lands on source.gain, which is where the next block
    // begins.
    dg = (source.gain - source.blockStartGain) / static_cast<float>(frames);
  }
  for (int i = 0; i < frames; ++i) {
    const float gain = (g0 + dg * static_cast<float>(i + 1)) * voice.scale * voice.fade;
    float l;
    float r;
    if (stereo) {
      l = data[2 * voice.position];
      r = data[2 * voice.position + 1];
    } else {
      l = r = data[voice.position];
    }
    out[2 * i] += l * gain;
    out[2 * i + 1] += r * gain;
    ++voice.position;
    if (voice.position >= length) {
      if (voice.loop) {
        voice.position = 0;
      } else {
        // A replaced or stopped voice has lost its main flag, so its natural end during the fade
        // cannot mark a newer play as finished.
        if (voice.main && voice.source >= 0) {
          published_[static_cast<size_t>(voice.source)].finishedSerial.store(voice.serial, std::memory_order_release);
        }
        // FreeVoice resets the object that voice refers to, so the fade code below must not run on
        // it.
        FreeVoice(v);
        return;
      }
    }
    if (voice.fadeStep != 0.0f) {
      voice.fade += voice.fadeStep;
      // Repeated steps of 1/96 need not add up to exactly 0 or 1. Snapping to the limits makes the
      // equality tests on fade below dependable.
      if (voice.fade >= 1.0f) {
        voice.fade = 1.0f;
        voice.fadeStep = 0.0f;
      } else if (voice.fade <= 0.0f) {
        voice.fade = 0.0f;
        voice.fadeStep = 0.0f;
      }
    }
    if (voice.fade == 0.0f && voice.fadeEnd != FadeEnd::kNone) break;
  }
  // Fades that ended (here or with no fade length at all) take their effect.
  if (voice.fade == 0.0f && voice.fadeEnd == FadeEnd::kFree) {
    FreeVoice(v);
  } else if (voice.fade == 0.0f && voice.fadeEnd == FadeEnd::kHold) {
    // The position stays just past the last faded frame, and Resume continues from there.
    voice.held = true;
    voice.fadeEnd = FadeEnd::kNone;
  }
}

void Mixer::MixBlock(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * kChannels);
  const float maxStep = config_.declickFrames == 0
                            ? 1.0f
                            : static_cast<float>(frames) / static_cast<float>(config_.declickFrames);
  for (SourceState& source : sources_) {
    if (!source.open) continue;
    const float target = source.mute ? 0.0f : source.volume;
    source.blockStartGain = config_.declickFrames == 0 ? target : source.gain;
    // Source gains move before any voice is rendered, since the voices ramp from blockStartGain to
    // gain. With 96 de-click frames, a 24-frame block moves at most 0.25, so a mute from 1 takes
    // four blocks; a 256-frame block gets there in one ramp.
    source.gain += std::clamp(target - source.gain, -maxStep, maxStep);
  }
  for (int v = 0; v < config_.maxVoices; ++v) {
    if (voices_[static_cast<size_t>(v)].clip != nullptr) RenderVoice(v, out, frames);
  }
  if (master_ != 1.0f) {
    for (int i = 0; i < frames * kChannels; ++i) out[i] *= master_;
  }
  if (config_.limiter) limiter_.Process(out, frames);
}

// Runs after the blocks, so the main thread sees positions as of the end of this Mix.
void Mixer::Publish() {
  int active = 0;
  for (const Voice& voice : voices_) {
    if (voice.clip != nullptr && !voice.held) ++active;
  }
  activeVoices_.store(active, std::memory_order_relaxed);
  for (int s = 0; s < config_.maxSources; ++s) {
    const SourceState& source = sources_[static_cast<size_t>(s)];
    if (!source.open) continue;
    uint64_t word = 0;
    if (source.mainVoice >= 0) {
      const Voice& voice = voices_[static_cast<size_t>(source.mainVoice)];
      word = (uint64_t{voice.serial} << kPositionBits) | (static_cast<uint64_t>(voice.position) & kPositionMask);
    } else if (source.mainSerial != 0) {
      // The main clip ended by itself (or could not get a voice): it sits at its start.
      word = uint64_t{source.mainSerial} << kPositionBits;
    }
    published_[static_cast<size_t>(s)].serialAndPosition.store(word, std::memory_order_release);
  }
}

// A voice at level 0 with kNone is just starting to fade in and is left alone. Without this pass a
// held voice that was stopped would keep its slot, since RenderVoice returns before it looks at
// the fade's end.
void Mixer::SettleInstantFades() {
  for (int v = 0; v < config_.maxVoices; ++v) {
    Voice& voice = voices_[static_cast<size_t>(v)];
    if (voice.clip == nullptr || voice.fade != 0.0f) continue;
    if (voice.fadeEnd == FadeEnd::kFree) {
      FreeVoice(v);
    } else if (voice.fadeEnd == FadeEnd::kHold) {
      voice.held = true;
      voice.fadeEnd = FadeEnd::kNone;
    }
  }
}

void Mixer::Mix(float* out, int frames) {
  Command command;
  while (commands_.Pop(command)) Apply(command);
  // Ends that need no fade (no de-click length, or a held voice) happen before anything is mixed.
  SettleInstantFades();
  // A request for 600 frames is mixed as 256, 256 and 88. With 0 frames no block runs, but
  // commands are still applied and the results published.
  for (int done = 0; done < frames; done += kBlockFrames) {
    MixBlock(out + static_cast<size_t>(done) * kChannels, std::min(kBlockFrames, frames - done));
  }
  // Comes after mixing, so a clip whose last voice ended in this call is confirmed right away.
  ConfirmReleases();
  Publish();
}

void Mixer::ConfirmReleases() {
  for (const AudioClip*& clip : draining_) {
    if (clip == nullptr) continue;
    bool read = false;
    // Several voices may share the clip; it stays in draining_ until the last of them has been
    // freed.
    for (const Voice& voice : voices_) read = read || voice.clip == clip;
    if (read) continue;
    // Cannot fail: the main thread keeps at most maxReleases outstanding, the queue's capacity.
    const bool sent = released_.Push(clip);
    assert(sent);
    (void)sent;
    clip = nullptr;
  }
}

}  // namespace Quillmoor
