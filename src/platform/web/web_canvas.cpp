// WebCanvas: context creation, canvas sizing and the page's listeners. Pointer Events cover mouse,
// touch and pen alike; the canvas has touch-action: none (the shell's style), so the browser neither
// scrolls nor zooms under a finger, and the first pointer down is captured until it goes up.
#include "platform/web/web_canvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/render/screen_shape.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"

namespace Quillmoor {
namespace {

enum PointerKind { kDown = 0, kMove = 1, kUp = 2, kCancel = 3 };

WebCanvas* g_current = nullptr;

// clang-format off
EM_JS(void, qm_canvas_listen, (const char* selectorPtr), {
  const canvas = document.querySelector(UTF8ToString(selectorPtr));
  const at = (e) => { const r = canvas.getBoundingClientRect(); return [e.clientX - r.left, e.clientY - r.top]; };
  const send = (kind, e) => {
    const p = at(e);
    _qm_web_pointer(kind, e.pointerId, e.pointerType === 'mouse' ? 1 : 0, p[0], p[1]);
  };
  // A hidden field takes typed text: the only way to get a phone's on-screen keyboard.
  const field = document.createElement('input');
  field.type = 'text';
  field.id = 'qm-text';
  field.autocomplete = 'off';
  field.setAttribute('autocapitalize', 'off');
  field.spellcheck = false;
  field.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;font-size:16px';
  document.body.appendChild(field);
  const sendText = (t) => {
    const n = lengthBytesUTF8(t) + 1;
    const p = _malloc(n);
    stringToUTF8(t, p, n);
    _qm_web_text(p);
    _free(p);
  };
  // One space keeps a phone keyboard's backspace deletable; what it deletes never reaches the game.
  const resetField = () => { field.value = ' '; field.setSelectionRange(1, 1); };
  field.addEventListener('keydown', (e) => {
    const key = { Backspace: 8, Delete: 127, Enter: 10 }[e.key];
    if (key) { e.preventDefault(); sendText(String.fromCharCode(key)); }
  });
  field.addEventListener('beforeinput', (e) => {
    if ((e.inputType === 'insertText' || e.inputType === 'insertReplacementText') && e.data) {
      e.preventDefault(); sendText(e.data);
    } else if (e.inputType === 'deleteContentBackward') {
      e.preventDefault(); sendText(String.fromCharCode(8));
    }
  });
  // Input-method text arrives whole when composed; the field is then emptied again.
  field.addEventListener('compositionend', (e) => { if (e.data) sendText(e.data); resetField(); });
  field.addEventListener('input', (e) => { if (!e.isComposing) resetField(); });
  Module.qmText = { field: field, wanted: false };
  Module.qmFocusText = () => {
    if (Module.qmText.wanted && document.activeElement !== field) { resetField(); field.focus({ preventScroll: true }); }
  };
  // For tests and tools: the CSS position of a shown UI element by object name, or null.
  Module.qmFindElement = (name) => {
    const n = lengthBytesUTF8(name) + 1;
    const p = _malloc(n);
    stringToUTF8(name, p, n);
    const at = _qm_web_find_element(p) >> 2;
    _free(p);
    return at ? [HEAPF32[at], HEAPF32[at + 1]] : null;
  };
  Module.qmGestures = Module.qmGestures || [];
  canvas.addEventListener('pointerdown', (e) => {
    if (!e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
    e.preventDefault();
    for (const g of Module.qmGestures) g();
    try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
    send(0, e);
  });
  canvas.addEventListener('pointermove', (e) => send(1, e));
  // The release is a user gesture too: the keyboard may only open from inside one.
  canvas.addEventListener('pointerup', (e) => { send(2, e); Module.qmFocusText(); });
  canvas.addEventListener('pointercancel', (e) => send(3, e));
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('visibilitychange', () => _qm_web_visibility(document.hidden ? 1 : 0));
  // A phone held sideways shows the page's "turn your phone" screen; play waits under it.
  const sideways = window.matchMedia('(orientation: landscape) and (pointer: coarse) and (max-height: 600px)');
  const turn = () => _qm_web_sideways(sideways.matches ? 1 : 0);
  if (sideways.addEventListener) sideways.addEventListener('change', turn);
  turn();
  window.addEventListener('pagehide', () => _qm_web_visibility(1));
  window.addEventListener('pageshow', () => _qm_web_visibility(document.hidden ? 1 : 0));
});

// The safe area as the page's CSS reports it (env(safe-area-inset-*) on a probe element), in CSS
// pixels: left, top, right, bottom into out[0..3].
EM_JS(void, qm_canvas_safe_insets, (float* out), {
  let probe = document.getElementById('qm-safe');
  if (!probe) {
    probe = document.createElement('div');
    probe.id = 'qm-safe';
    probe.style.cssText = 'position:fixed;left:0;top:0;visibility:hidden;pointer-events:none;' +
      'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
    document.body.appendChild(probe);
  }
  const s = getComputedStyle(probe);
  const v = [s.paddingLeft, s.paddingTop, s.paddingRight, s.paddingBottom].map((p) => parseFloat(p) || 0);
  for (let i = 0; i < 4; i++) HEAPF32[(out >> 2) + i] = v[i];
});

// Whether the canvas's size and safe area should be read again: after the window, the visual
// viewport or the orientation changed, and every half second in case a change came with no event.
// Reading them forces a style pass, about a millisecond a frame on a slow phone.
EM_JS(int, qm_canvas_metrics_due, (), {
  if (!Module.qmMetrics) {
    const m = Module.qmMetrics = { dirty: true, at: 0 };
    const mark = () => { m.dirty = true; };
    window.addEventListener('resize', mark);
    window.addEventListener('orientationchange', mark);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', mark);
  }
  const m = Module.qmMetrics;
  const now = performance.now();
  if (!m.dirty && now - m.at < 500) return 0;
  m.dirty = false;
  m.at = now;
  return 1;
});

EM_JS(void, qm_canvas_want_text, (int wanted), {
  if (!Module.qmText) return;
  Module.qmText.wanted = !!wanted;
  if (wanted) Module.qmFocusText(); else Module.qmText.field.blur();
});
// clang-format on

EM_BOOL ContextLost(int /*eventType*/, const void* /*reserved*/, void* /*user*/) {
  if (g_current) g_current->OnContextLost();
  return EM_TRUE;  // the default would keep the context from ever being restored
}

EM_BOOL ContextRestored(int /*eventType*/, const void* /*reserved*/, void* /*user*/) {
  if (g_current) g_current->OnContextRestored();
  return EM_TRUE;
}

void TraceContext(const char* state, const std::string& error = {}) {
  if (!Trace::Enabled()) return;
  TraceLine line("render_context");
  line.Add("state", state);
  if (!error.empty()) line.Add("error", error);
  line.Emit();
}

}  // namespace

glm::ivec4 GameScreenRect(glm::ivec2 drawable, float gameAspect) {
  int w = drawable.x, h = static_cast<int>(std::lround(drawable.x / gameAspect));
  if (h > drawable.y) {
    h = drawable.y;
    w = static_cast<int>(std::lround(drawable.y * gameAspect));
  }
  return {(drawable.x - w) / 2, (drawable.y - h) / 2, w, h};
}

WebCanvas* WebCanvas::Current() { return g_current; }

WebCanvas::OpenResult WebCanvas::Open(const std::string& selector) {
  OpenResult r;
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = false;
  attrs.depth = true;
  attrs.stencil = false;
  attrs.antialias = false;
  attrs.preserveDrawingBuffer = false;
  // The renderer needs nothing beyond WebGL2 itself; turning every extension on costs a tenth of a
  // second on a slow phone.
  attrs.enableExtensionsByDefault = false;
  // The page may have made the context already with these attributes (shell.html): keep both alike.
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(selector.c_str(), &attrs);
  if (ctx <= 0) {
    r.error = "this browser cannot give the page a WebGL2 context";
    return r;
  }
  if (emscripten_webgl_make_context_current(ctx) != EMSCRIPTEN_RESULT_SUCCESS) {
    emscripten_webgl_destroy_context(ctx);
    r.error = "cannot make the WebGL2 context current";
    return r;
  }
  std::unique_ptr<WebCanvas> canvas(new WebCanvas());
  canvas->selector_ = selector;
  canvas->context_ = static_cast<int>(ctx);
  canvas->UpdateTarget();
  g_current = canvas.get();
  qm_canvas_listen(selector.c_str());
  emscripten_set_webglcontextlost_callback(selector.c_str(), nullptr, EM_TRUE, ContextLost);
  emscripten_set_webglcontextrestored_callback(selector.c_str(), nullptr, EM_TRUE, ContextRestored);
  r.canvas = std::move(canvas);
  return r;
}

WebCanvas::~WebCanvas() {
  emscripten_set_webglcontextlost_callback(selector_.c_str(), nullptr, EM_TRUE, nullptr);
  emscripten_set_webglcontextrestored_callback(selector_.c_str(), nullptr, EM_TRUE, nullptr);
  if (g_current == this) g_current = nullptr;
  emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
}

void WebCanvas::AttachRenderer(RenderSystem* renderer) {
  renderer_ = renderer;
  if (renderer_) renderer_->SetTarget(target_);
}

void WebCanvas::UpdateTarget() {
  if (!qm_canvas_metrics_due()) {
    // The UI may have come up since the metrics were last read.
    PassSafeInsets(insets_);
    return;
  }
  // The safe area in game-screen pixels: the CSS insets, less the bars they reach into.
  float css[4] = {0, 0, 0, 0};
  qm_canvas_safe_insets(css);
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(selector_.c_str(), &cssW, &cssH);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  cssSize_ = {static_cast<float>(std::max(1.0, cssW)), static_cast<float>(std::max(1.0, cssH))};
  insets_ = glm::vec4(css[0], css[1], css[2], css[3]) * static_cast<float>(ratio);
  if (w == target_.framebufferWidth && h == target_.framebufferHeight) {
    // The insets may have changed without the size.
    PassSafeInsets(insets_);
    return;
  }
  // Setting a canvas's size reallocates its drawing buffer even when the size is the same (the
  // page sizes it ahead, before the code arrives).
  int drawnW = 0, drawnH = 0;
  emscripten_get_canvas_element_size(selector_.c_str(), &drawnW, &drawnH);
  if (drawnW != w || drawnH != h) emscripten_set_canvas_element_size(selector_.c_str(), w, h);
  target_.framebufferWidth = w;
  target_.framebufferHeight = h;
  // The whole page at any portrait shape; a landscape page keeps side bars.
  target_.screenRect = GameScreenRect({w, h}, GameScreenAspect({w, h}));
  target_.framebuffer = 0;
  if (renderer_) renderer_->SetTarget(target_);
  PassSafeInsets(insets_);
}

void WebCanvas::PassSafeInsets(glm::vec4 insets) {
  UiSystem* ui = UiSystem::Current();
  if (!ui) return;
  const glm::ivec4 r = target_.screenRect;
  const int w = target_.framebufferWidth, h = target_.framebufferHeight;
  const glm::vec4 bars(r.x, h - r.y - r.w, w - r.x - r.z, r.y);
  ui->SetSafeInsets(glm::max(insets - bars, glm::vec4(0.0f)));
}

bool WebCanvas::ToScreen(float cssX, float cssY, glm::vec2& out) const {
  const glm::vec2 fb(cssX * target_.framebufferWidth / cssSize_.x, cssY * target_.framebufferHeight / cssSize_.y);
  const glm::ivec4 rect = target_.screenRect;
  const float top = static_cast<float>(target_.framebufferHeight - rect.y - rect.w);
  const glm::vec2 p(fb.x - static_cast<float>(rect.x), fb.y - top);
  const bool inside = p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(rect.z) && p.y < static_cast<float>(rect.w);
  out = glm::clamp(p, glm::vec2(0.0f), glm::vec2(static_cast<float>(rect.z - 1), static_cast<float>(rect.w - 1)));
  return inside;
}

glm::vec2 WebCanvas::ScreenToCss(glm::vec2 screen) const {
  const glm::ivec4 rect = target_.screenRect;
  const float top = static_cast<float>(target_.framebufferHeight - rect.y - rect.w);
  const glm::vec2 fb(screen.x + static_cast<float>(rect.x), screen.y + top);
  return {fb.x * cssSize_.x / target_.framebufferWidth, fb.y * cssSize_.y / target_.framebufferHeight};
}

void WebCanvas::PollInput() {
  UpdateTarget();
  ApplySideways();
}

void WebCanvas::AfterFrame(double /*realTime*/) {
  // After the frame's UI step, so a press that focused a field this frame opens the keyboard at
  // the release that follows.
  const EventSystem* events = EventSystem::current();
  const bool wanted = events && events->WantsTextInput();
  if (wanted != textWanted_) {
    textWanted_ = wanted;
    qm_canvas_want_text(wanted ? 1 : 0);
  }
}

void WebCanvas::OnPointer(int kind, int pointerId, bool isMouse, float cssX, float cssY) {
  glm::vec2 p;
  switch (kind) {
    case kDown:
      if (pointerId_ >= 0) return;
      if (!ToScreen(cssX, cssY, p)) return;  // a press on a bar is no press
      pointerId_ = pointerId;
      Input::Queue({PointerEventKind::Down, p});
      return;
    case kMove:
      // A hovering mouse moves the pointer too; a finger only exists while it touches.
      if (pointerId_ >= 0 ? pointerId != pointerId_ : !isMouse) return;
      ToScreen(cssX, cssY, p);
      Input::Queue({PointerEventKind::Move, p});
      return;
    case kUp:
    case kCancel:
      if (pointerId != pointerId_) return;
      ToScreen(cssX, cssY, p);
      pointerId_ = -1;
      Input::Queue({PointerEventKind::Up, p});
      return;
    default:
      return;
  }
}

void WebCanvas::OnVisibility(bool hidden) {
  if (Engine::HasCurrent()) Engine::Current().SetPaused(hidden);
}

void WebCanvas::OnSideways(bool sideways) { sideways_ = sideways; }

void WebCanvas::ApplySideways() {
  // The page may report before the engine runs: applied from the frame loop.
  if (sideways_ == sidewaysApplied_ || !Engine::HasCurrent()) return;
  sidewaysApplied_ = sideways_;
  Engine::Current().SetPaused(sideways_, Engine::PauseSource::Orientation);
  if (Trace::Enabled()) TraceLine("orientation").Add("sideways", sideways_).Emit();
}

void WebCanvas::OnContextLost() {
  // Nothing can be seen, so nothing may happen: play stands still until the picture is back.
  if (renderer_) renderer_->OnContextLost();
  if (Engine::HasCurrent()) Engine::Current().SetPaused(true, Engine::PauseSource::Display);
  TraceContext("lost");
}

void WebCanvas::OnContextRestored() {
  emscripten_webgl_make_context_current(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
  std::string error;
  if (renderer_ && !renderer_->OnContextRestored(error)) {
    // Still lost: the game stays paused, and the next restore tries again.
    std::fprintf(stderr, "quillmoor: the restored WebGL context cannot draw (%s)\n", error.c_str());
    TraceContext("restore_failed", error);
    return;
  }
  if (Engine::HasCurrent()) Engine::Current().SetPaused(false, Engine::PauseSource::Display);
  TraceContext("restored");
}

}  // namespace Quillmoor

extern "C" {

EMSCRIPTEN_KEEPALIVE void qm_web_pointer(int kind, int pointerId, int isMouse, float x, float y) {
  if (Quillmoor::WebCanvas* canvas = Quillmoor::WebCanvas::Current()) canvas->OnPointer(kind, pointerId, isMouse != 0, x, y);
}

EMSCRIPTEN_KEEPALIVE void qm_web_text(const char* utf8) { Quillmoor::Input::QueueText(utf8); }

EMSCRIPTEN_KEEPALIVE void qm_web_sideways(int sideways) {
  if (Quillmoor::WebCanvas* canvas = Quillmoor::WebCanvas::Current()) canvas->OnSideways(sideways != 0);
}

EMSCRIPTEN_KEEPALIVE void qm_web_visibility(int hidden) {
  if (Quillmoor::WebCanvas* canvas = Quillmoor::WebCanvas::Current()) canvas->OnVisibility(hidden != 0);
}

}  // extern "C"
