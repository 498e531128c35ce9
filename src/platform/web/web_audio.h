// WebAudioOutput: the game's mixer played through Web Audio at 48 kHz. Where the browser has an
// AudioWorklet, the main thread mixes a little ahead after each frame and posts the chunks to it;
// otherwise a ScriptProcessor node pulls the mixer from its callback (also on the main thread).
// Browsers keep the context suspended until a user gesture, so it is resumed on the first press;
// until it runs (and while the page is hidden) the AudioSystem steps the mixer by itself.
// Relies on engine/audio and the JavaScript in web_audio.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/engine_system.h"

namespace Quillmoor {

class WebAudioOutput : public EngineSystem {
 public:
  struct OpenResult {
    std::unique_ptr<WebAudioOutput> output;  // null when the page gets no audio context
    std::string error;                       // why not, for the console
  };
  // Creates the context and its output node. `audio` must outlive the output; add the output to
  // the engine after the AudioSystem.
  static OpenResult Open(AudioSystem& audio);
  ~WebAudioOutput() override;
  WebAudioOutput(const WebAudioOutput&) = delete;
  WebAudioOutput& operator=(const WebAudioOutput&) = delete;

  // Follows the context's state (hands the mixer to it once it runs) and tops up the worklet.
  void AfterFrame(double realTime) override;
  // Suspends the context while the page is hidden, resumes it when shown.
  void OnAppPause(bool paused) override;

  // Called by the ScriptProcessor's callback: `frames` mixed frames, interleaved stereo.
  const float* MixForCallback(int frames);

  static WebAudioOutput* Current();

 private:
  explicit WebAudioOutput(AudioSystem& audio);

  AudioSystem& audio_;
  std::vector<float> buffer_;  // sized once for the largest chunk
  int lastState_ = -1;
};

}  // namespace Quillmoor
