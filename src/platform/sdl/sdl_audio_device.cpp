// SdlAudioDevice: opening, the callback and closing. SDL converts to the hardware's format when it differs
// (no changes are allowed), so the mixer always sees float32 stereo at 48 kHz.
// Relies on SDL2's audio API.
#include "platform/sdl/sdl_audio_device.h"

#include <SDL.h>

namespace Quillmoor {

SdlAudioDevice::OpenResult SdlAudioDevice::Open(Mixer& mixer, int bufferFrames) {
  OpenResult result;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    result.error = std::string("SDL audio could not start: ") + SDL_GetError();
    return result;
  }
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(mixer));
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = kAudioSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = Mixer::kChannels;
  want.samples = static_cast<Uint16>(bufferFrames);
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = device.get();
  SDL_AudioSpec have;
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    result.error = std::string("no audio device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return result;
  }
  device->id_ = id;
  device->bufferFrames_ = have.samples;
  const char* driver = SDL_GetCurrentAudioDriver();
  device->driver_ = driver != nullptr ? driver : "";
  SDL_PauseAudioDevice(id, 0);
  result.device = std::move(device);
  return result;
}

SdlAudioDevice::~SdlAudioDevice() {
  // SDL_CloseAudioDevice waits for a running callback, so the mixer is free once this returns.
  SDL_CloseAudioDevice(id_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::SetPaused(bool paused) { SDL_PauseAudioDevice(id_, paused ? 1 : 0); }

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
  auto* device = static_cast<SdlAudioDevice*>(self);
  const int frames = bytes / static_cast<int>(sizeof(float) * Mixer::kChannels);
  // SDL allocates the stream for the F32 format asked for, so it is aligned for floats.
  device->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
  device->framesPulled_.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace Quillmoor
