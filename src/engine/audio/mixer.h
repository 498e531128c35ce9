// Mixer: the software mixer (float, stereo, 48 kHz) behind every sound of the game.
// Relies on AudioClip, SoftLimiter and SpscQueue; the main thread controls sources, the audio thread calls Mix.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/soft_limiter.h"
#include "engine/audio/spsc_queue.h"

namespace Quillmoor {

struct MixerConfig {
  int maxSources = 16;
  // Shared by every source; when all are busy the oldest one-shot anywhere is cut.
  int maxVoices = 48;
  // Main-thread changes waiting for the next Mix; a full queue drops changes (see DroppedCommands).
  int commandCapacity = 1024;
  // Length of the fades that keep stops, pauses, steals and volume changes free of clicks; 0 = instant.
  int declickFrames = 96;
  bool limiter = true;
  // Clips handed back with ReleaseClip whose confirmation has not been collected yet.
  int maxReleases = 8;
};

// A source handle. A destroyed source's id turns stale; using a stale id is a programmer error.
struct AudioSourceId {
  int32_t index = -1;
  uint32_t generation = 0;
  bool IsNull() const { return index < 0; }
  friend bool operator==(const AudioSourceId&, const AudioSourceId&) = default;
};

// A source has one main clip (played once or looping, with a position that pause keeps) and any number of
// overlapping one-shots up to its voice cap (the oldest is stolen beyond it). Volume and mute apply to all
// of the source's voices; so do Stop, Pause and Resume.
//
// Threads: every operation except Mix is for the main thread only; Mix is for the audio thread only (or the
// main thread when nothing else mixes, as in the headless backend). Changes travel to Mix through a
// lock-free queue and take effect at the start of the next Mix; Mix never allocates, locks or blocks.
// Clips are referenced, not copied: a clip must outlive the mixer's use of it (the game's effects live for
// the whole run; its music loops are handed back with ReleaseClip). Something must keep calling Mix, or the queue fills and later changes are dropped;
// when no sound device opens, step the mixer with HeadlessAudio.
//
// A clip that is to be freed while the mixer lives is handed back with ReleaseClip; its memory may go
// only once TakeReleasedClip has returned it, which means no voice reads it any more.
class Mixer {
 public:
  static constexpr int kChannels = 2;

  explicit Mixer(const MixerConfig& config = {});
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // A new source: volume 1, not muted, nothing playing. maxOneShots ≥ 1 voices for its overlapping
  // one-shots. Asserts when all maxSources are in use.
  AudioSourceId CreateSource(int maxOneShots = 8);
  // Cuts what the source plays (with a short fade) and frees the slot.
  void DestroySource(AudioSourceId id);
  bool IsValid(AudioSourceId id) const;

  // Plays clip once from its start, over whatever the source already plays. volumeScale ≥ 0 multiplies the
  // source volume for this one-shot. On a paused source it waits for Resume.
  void PlayOneShot(AudioSourceId id, const AudioClip& clip, float volumeScale = 1.0f);
  // Makes clip the main clip and starts it from its start (a main clip already playing is replaced);
  // un-pauses the source.
  void Play(AudioSourceId id, const AudioClip& clip, bool loop);
  // Ends every voice of the source; the main clip's position goes back to its start.
  void Stop(AudioSourceId id);
  // Holds every voice of the source where it is; Resume goes on from there. Pausing twice is harmless.
  void Pause(AudioSourceId id);
  void Resume(AudioSourceId id);

  // Volume 0..1 (clamped); the mute flag silences without touching the volume or the positions.
  void SetVolume(AudioSourceId id, float volume);
  float Volume(AudioSourceId id) const;
  void SetMute(AudioSourceId id, bool mute);
  bool IsMuted(AudioSourceId id) const;

  // The main clip as last set by Play (null before the first Play); kept after Stop.
  const AudioClip* Clip(AudioSourceId id) const;
  bool IsLooping(AudioSourceId id) const;
  // True from Play until Stop, or until a non-looping main clip has ended; false while paused.
  bool IsPlaying(AudioSourceId id) const;
  bool IsPaused(AudioSourceId id) const;
  // Position of the main clip in seconds as of the last Mix (0 before it starts and after Stop).
  double Time(AudioSourceId id) const;
  int64_t PositionFrames(AudioSourceId id) const;

  // Asks the audio thread to stop reading clip: its voices fade out, and once none is left it is
  // confirmed through TakeReleasedClip. The clip must not be played again. False (nothing sent)
  // when maxReleases confirmations are outstanding or the queue is full; try again later.
  bool ReleaseClip(const AudioClip& clip);
  // One clip whose release the audio thread has confirmed (its memory may be freed now), or null.
  const AudioClip* TakeReleasedClip();
  // True while a live source's main clip (as last set by Play) is clip; such a clip is still in use.
  bool HoldsClip(const AudioClip& clip) const;
  bool IsReleasing(const AudioClip& clip) const;

  // Gain on the mixed signal before the limiter, 0..1.
  void SetMasterVolume(float volume);

  // Audio thread: writes `frames` interleaved stereo frames to out (overwriting it).
  void Mix(float* out, int frames);

  // Voices that were sounding after the last Mix.
  int ActiveVoices() const { return activeVoices_.load(std::memory_order_relaxed); }
  // Changes lost because the queue was full (nothing was mixing).
  int DroppedCommands() const { return droppedCommands_; }
  const MixerConfig& Config() const { return config_; }

 private:
  enum class CommandType : uint8_t { kOpen, kClose, kOneShot, kPlay, kStop, kPause, kResume, kVolume, kMute, kMaster, kRelease };
  struct Command {
    CommandType type;
    bool flag;
    int32_t source;
    const AudioClip* clip;
    float value;
    uint32_t serial;
  };

  // Main-thread picture of each source; the audio thread never reads it.
  struct SourceView {
    bool alive = false;
    uint32_t generation = 0;
    float volume = 1.0f;
    bool mute = false;
    bool paused = false;
    bool started = false;
    bool loop = false;
    const AudioClip* clip = nullptr;
    uint32_t playSerial = 0;
  };

  // What Mix tells the main thread, per source.
  struct SourcePublished {
    // (serial << 40) | frames of the main clip's position; serial 0 means stopped.
    std::atomic<uint64_t> serialAndPosition{0};
    std::atomic<uint32_t> finishedSerial{0};
  };

  // Audio-thread state of each source.
  struct SourceState {
    bool open = false;
    float volume = 1.0f;
    bool mute = false;
    bool paused = false;
    float gain = 1.0f;  // smoothed volume × (not muted)
    float blockStartGain = 1.0f;
    int maxOneShots = 8;
    int mainVoice = -1;
    uint32_t mainSerial = 0;
  };

  enum class FadeEnd : uint8_t { kNone, kFree, kHold };
  struct Voice {
    const AudioClip* clip = nullptr;  // null: the voice is free
    int source = -1;                  // -1: orphaned by DestroySource, fading out at a fixed gain
    int64_t position = 0;
    float scale = 1.0f;
    float fade = 1.0f;
    float fadeStep = 0.0f;
    FadeEnd fadeEnd = FadeEnd::kNone;
    bool loop = false;
    bool main = false;
    bool held = false;
    uint64_t order = 0;
    uint32_t serial = 0;
  };

  void Send(const Command& command);
  const SourceView& View(AudioSourceId id) const;
  SourceView& View(AudioSourceId id);

  void Apply(const Command& command);
  int AllocateVoice();
  void FreeVoice(int v);
  void FadeOut(Voice& voice, FadeEnd end);
  void FadeIn(Voice& voice);
  void StartVoice(int v, int source, const AudioClip& clip, float scale, bool loop, bool main, uint32_t serial);
  void CapOneShots(int source);
  void SettleInstantFades();
  void MixBlock(float* out, int frames);
  void RenderVoice(int v, float* out, int frames);
  void Publish();
  void ConfirmReleases();

  MixerConfig config_;
  std::vector<SourceView> views_;
  int droppedCommands_ = 0;
  // Clips sent with ReleaseClip and not yet taken back (main thread).
  std::vector<const AudioClip*> releasing_;

  SpscQueue<Command> commands_;
  std::vector<SourcePublished> published_;
  std::atomic<int> activeVoices_{0};
  // Audio thread to main thread: clips no voice reads any more.
  SpscQueue<const AudioClip*> released_;

  std::vector<SourceState> sources_;
  std::vector<Voice> voices_;
  // Audio thread: released clips still read by a fading voice (null slots are free).
  std::vector<const AudioClip*> draining_;
  uint64_t nextOrder_ = 1;
  float master_ = 1.0f;
  SoftLimiter limiter_;
};

}  // namespace Quillmoor
