// WebAudioOutput: the context, the worklet (its processor's source is kept here and loaded from a
// blob), the ScriptProcessor fallback and the hand-over of the mixer between them and the AudioSystem.
// The worklet reports how many frames it played, so the main thread keeps a fixed amount queued:
// after a stall the queue refills instead of lagging further behind.
#include "platform/web/web_audio.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "engine/audio/audio_clip.h"
#include "engine/core/trace.h"

namespace Quillmoor {
namespace {

// At 48 kHz this is 3840 frames kept queued in the worklet. A main-thread stall longer than that
// is heard as a gap; a larger lead delays every new sound by as much.
constexpr double kLeadSeconds = 0.08;
constexpr int kMaxChunkFrames = 8192;
// createScriptProcessor accepts only powers of two from 256 to 16384.
constexpr int kScriptProcessorFrames = 2048;

// qm_audio_state returns these values as bare numbers, so the two must change together.
enum State { kNone = 0, kWaiting = 1, kWorklet = 2, kScriptProcessor = 3 };

// The script processor's callback carries no object pointer, so qm_web_audio_mix finds the output
// here.
WebAudioOutput* g_current = nullptr;

// clang-format off
// Returns an empty string on success, else the reason.
EM_JS(char*, qm_audio_open, (int sampleRate, int processorFrames), {
  const fail = (why) => { const n = lengthBytesUTF8(why) + 1; const p = _malloc(n); stringToUTF8(why, p, n); return p; };
  const Ctor = window.AudioContext || window.webkitAudioContext;
  if (!Ctor) return fail('this browser has no Web Audio');
  // The page may have made it already (shell.html); taken once, at its rate only.
  let ctx = Module.qmAudioContext;
  Module.qmAudioContext = null;
  if (ctx && (ctx.sampleRate !== sampleRate || ctx.state === 'closed')) { if (ctx.state !== 'closed') ctx.close(); ctx = null; }
  try { if (!ctx) ctx = new Ctor({ sampleRate: sampleRate, latencyHint: 'interactive' }); } catch (e) { return fail('no audio context: ' + e); }
  if (ctx.sampleRate !== sampleRate) { ctx.close(); return fail('the browser will not run audio at ' + sampleRate + ' Hz'); }
  const a = { ctx: ctx, api: 'none', node: null, sent: 0, played: 0, resumeOnShow: false };
  Module.qmAudio = a;
  const useScriptProcessor = () => {
    const node = ctx.createScriptProcessor(processorFrames, 0, 2);
    node.onaudioprocess = (e) => {
      const out = e.outputBuffer, n = out.length;
      const ptr = _qm_web_audio_mix(n) >> 2;
      const l = out.getChannelData(0), r = out.getChannelData(1);
      for (let i = 0; i < n; i++) { l[i] = HEAPF32[ptr + 2 * i]; r[i] = HEAPF32[ptr + 2 * i + 1]; }
    };
    node.connect(ctx.destination);
    a.node = node;
    a.api = 'script-processor';
  };
  const processor = `
    class QmOut extends AudioWorkletProcessor {
      // q holds interleaved stereo chunks and off counts the frames already taken from q[0];
      // played is a running total in frames.
      constructor() { super(); this.q = []; this.off = 0; this.played = 0; this.n = 0;
        this.port.onmessage = (e) => this.q.push(e.data); }
      process(inputs, outputs) {
        const l = outputs[0][0], r = outputs[0][1] || l, n = l.length;
        let i = 0;
        while (i < n && this.q.length) {
          // A block may span chunks: with 800 frames (1600 floats) in q[0], off at 768 and n =
          // 128, the first pass takes 32 frames and the next takes 96 from the following chunk.
          const c = this.q[0], take = Math.min(c.length / 2 - this.off, n - i);
          for (let k = 0; k < take; k++) { l[i + k] = c[2 * (this.off + k)]; r[i + k] = c[2 * (this.off + k) + 1]; }
          i += take; this.off += take; this.played += take;
          if (2 * this.off >= c.length) { this.q.shift(); this.off = 0; }
        }
        // An empty queue gives silence that is not added to played, so sent - played stays a count
        // of real queued frames.
        for (; i < n; i++) { l[i] = 0; r[i] = 0; }
        // With the usual 128-frame blocks this reports every 512 frames, about 11 ms, instead of
        // flooding the main thread with messages.
        if (++this.n % 4 === 0) this.port.postMessage(this.played);
        return true;
      }
    }
    registerProcessor('qm-out', QmOut);`;
  if (ctx.audioWorklet && window.AudioWorkletNode) {
    // Loading finishes after qm_audio_open has returned success. Until then node is null and
    // qm_audio_state answers waiting, even if the context already runs.
    a.api = 'loading';
    const url = URL.createObjectURL(new Blob([processor], { type: 'application/javascript' }));
    ctx.audioWorklet.addModule(url).then(() => {
      const node = new AudioWorkletNode(ctx, 'qm-out', { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
      node.port.onmessage = (e) => { a.played = e.data; };
      node.connect(ctx.destination);
      a.node = node;
      a.api = 'worklet';
    }).catch((e) => { console.warn('quillmoor: audio worklet failed, using a script processor:', e); useScriptProcessor(); });
  } else {
    useScriptProcessor();
  }
  Module.qmGestures = Module.qmGestures || [];
  Module.qmGestures.push(() => { if (ctx.state === 'suspended' && !document.hidden) ctx.resume(); });
  return fail("");
});

EM_JS(int, qm_audio_state, (), {
  const a = Module.qmAudio;
  if (!a) return 0;
  if (a.ctx.state !== 'running' || !a.node) return 1;
  return a.api === 'worklet' ? 2 : 3;
});

// Frames the worklet should get now to keep `lead` frames queued (it reports what it played).
EM_JS(int, qm_audio_wanted, (int lead), {
  const a = Module.qmAudio;
  return Math.max(0, lead - (a.sent - a.played));
});

// slice copies the samples out of the wasm heap, because buffer_ is overwritten by the next mix;
// the copy is then transferred, not cloned. The address is in bytes, hence the shift to a float
// index.
EM_JS(void, qm_audio_post, (const float* data, int frames), {
  const a = Module.qmAudio;
  const chunk = HEAPF32.slice(data >> 2, (data >> 2) + 2 * frames);
  a.node.port.postMessage(chunk, [chunk.buffer]);
  a.sent += frames;
});

// A context that no gesture has started yet is not running when the page hides, so showing the
// page leaves it for the gesture handler.
EM_JS(void, qm_audio_pause, (int paused), {
  const a = Module.qmAudio;
  if (!a) return;
  if (paused) { a.resumeOnShow = a.ctx.state === 'running'; a.ctx.suspend(); }
  else if (a.resumeOnShow) { a.ctx.resume(); }
});

EM_JS(void, qm_audio_close, (), {
  const a = Module.qmAudio;
  if (!a) return;
  if (a.node) a.node.disconnect();
  a.ctx.close();
  Module.qmAudio = null;
});
// clang-format on

const char* StateName(int state) {
  switch (state) {
    case kWorklet: return "worklet";
    case kScriptProcessor: return "script-processor";
    case kWaiting: return "waiting";
    default: return "none";
  }
}

}  // namespace

WebAudioOutput* WebAudioOutput::Current() { return g_current; }

// Sized for the larger of the two paths, 8192 frames, so mixing never reallocates and the pointer
// given to JavaScript stays valid.
WebAudioOutput::WebAudioOutput(AudioSystem& audio) : audio_(audio) {
  buffer_.resize(static_cast<std::size_t>(std::max(kMaxChunkFrames, kScriptProcessorFrames)) * Mixer::kChannels);
}

WebAudioOutput::OpenResult WebAudioOutput::Open(AudioSystem& audio) {
  assert(!g_current && "one web audio output at a time");
  OpenResult r;
  char* error = qm_audio_open(kAudioSampleRate, kScriptProcessorFrames);
  if (error[0] != '\0') {
    r.error = error;
  } else {
    r.output.reset(new WebAudioOutput(audio));
    g_current = r.output.get();
  }
  // The string came from _malloc on the JavaScript side, even when empty, and r.error holds its
  // own copy by now.
  std::free(error);
  return r;
}

// The context closes before the mixer goes back to the AudioSystem, so the two do not both advance
// it.
WebAudioOutput::~WebAudioOutput() {
  qm_audio_close();
  audio_.SetDevicePulls(false);
  if (g_current == this) g_current = nullptr;
}

void WebAudioOutput::AfterFrame(double /*realTime*/) {
  const int state = qm_audio_state();
  if (state != lastState_) {
    lastState_ = state;
    // lastState_ starts at -1, so the first frame always reports. While waiting, the AudioSystem
    // keeps stepping the mixer, and game audio time moves on unheard.
    audio_.SetDevicePulls(state == kWorklet || state == kScriptProcessor);
    if (Trace::Enabled()) {
      TraceLine("audio_output").Add("state", StateName(state)).Add("sample_rate", kAudioSampleRate).Emit();
    }
  }
  // The script processor pulls from its own callback; mixing here as well would advance the mixer
  // twice.
  if (state != kWorklet) return;
  const int lead = static_cast<int>(kLeadSeconds * kAudioSampleRate);
  // With 10000 frames sent and 7000 played, 3000 are queued and 840 are mixed now. Late play
  // reports make the queue look fuller, so this errs towards mixing less.
  const int frames = std::min(qm_audio_wanted(lead), kMaxChunkFrames);
  if (frames <= 0) return;
  audio_.mixer().Mix(buffer_.data(), frames);
  qm_audio_post(buffer_.data(), frames);
}

void WebAudioOutput::OnAppPause(bool paused) { qm_audio_pause(paused ? 1 : 0); }

const float* WebAudioOutput::MixForCallback(int frames) {
  // Frames beyond the buffer's 8192 are cut rather than written past its end. The returned samples
  // last until the next mix.
  frames = std::clamp(frames, 0, static_cast<int>(buffer_.size() / Mixer::kChannels));
  audio_.mixer().Mix(buffer_.data(), frames);
  return buffer_.data();
}

}  // namespace Quillmoor

extern "C" EMSCRIPTEN_KEEPALIVE const float* qm_web_audio_mix(int frames) {
  // Heard when no output exists. It holds 4096 stereo frames and the callback asks for 2048, so it
  // must grow if kScriptProcessorFrames ever exceeds 4096.
  static float silence[2 * 4096] = {};
  Quillmoor::WebAudioOutput* out = Quillmoor::WebAudioOutput::Current();
  return out ? out->MixForCallback(frames) : silence;
}
