// SDL2 window, GLES 3.0 context and event translation. Touch-made mouse events are ignored
// (the finger events already carry them); the first finger down is the pointer.
#include "platform/sdl/sdl_window.h"

#include "engine/render/screen_shape.h"
#include "platform/sdl/letterbox.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/core/frame_stats.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "platform/process/process_clock.h"

namespace Quillmoor {
namespace {

// Opens an SDL window with a GL context, feeds its events to the engine as pointer, text, pause
// and quit signals, and paces frames in real time. UpdateTarget keeps the drawable size, the
// letterboxed rectangle and the point-to-pixel scale in step; ToScreen relies on these to place
// presses, so a resize must pass through it. Mouse and finger share one press, held in
// pointerDown_ and finger_. A screenshot is requested first and taken by the next Present, which
// is why RunWindowLoop asks for it before running the frame.
constexpr const char* kHeadlessHint = "run with --headless, or under xvfb-run -a where there is no display";

SDL_Window* Win(void* w) { return static_cast<SDL_Window*>(w); }

// Either time is left out of the trace line when its clock has no value to give.
void TraceFirstFrame() {
  if (!Trace::Enabled()) return;
  TraceLine line("first_frame");
  if (const std::optional<double> ms = MillisecondsSinceProcessStart()) line.Add("msSinceStart", *ms);
  if (const std::optional<double> ms = MillisecondsSinceMainEntry()) line.Add("msSinceMain", *ms);
  line.Emit();
}

}  // namespace

SdlWindow::OpenResult SdlWindow::Open(const WindowOptions& o) {
  OpenResult r;
  // Each failure below reads SDL_GetError before cleaning up, since later SDL calls may replace
  // the message, then undoes the earlier steps in reverse order.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    r.error = std::string("cannot start the video system (") + SDL_GetError() + "); " + kHeadlessHint;
    return r;
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                   flags);
  if (!w) {
    r.error = "cannot open a " + std::to_string(o.width) + "x" + std::to_string(o.height) + " window (" +
              SDL_GetError() + "); " + kHeadlessHint;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return r;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    r.error = std::string("cannot create an OpenGL ES 3.0 context (") + SDL_GetError() + "); " + kHeadlessHint;
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return r;
  }
  SDL_GL_MakeCurrent(w, ctx);
  // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  std::unique_ptr<SdlWindow> win(new SdlWindow());
  win->window_ = w;
  win->context_ = ctx;
  // At least 1 on both sides, so the aspect used for letterboxing never has a zero in it.
  win->gameSize_ = {std::max(1, o.width), std::max(1, o.height)};
  // No renderer is attached yet, so this just fills target_; AttachRenderer passes it on later.
  win->UpdateTarget();
  SDL_StartTextInput();
  r.window = std::move(win);
  return r;
}

SdlWindow::OpenResult OpenSdlWindow(const WindowOptions& options) { return SdlWindow::Open(options); }

SdlWindow::~SdlWindow() {
  SDL_StopTextInput();
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(Win(window_));
  // The video subsystem stays up for the process: quitting it unloads the GL driver, after
  // which the leak checker can no longer name the driver's own start-up allocations.
}

// Hands over the current target at once, because UpdateTarget would otherwise not reach the
// renderer until the next resize. Null detaches it.
void SdlWindow::AttachRenderer(RenderSystem* renderer) {
  renderer_ = renderer;
  if (renderer_) renderer_->SetTarget(target_);
}

RenderTarget SdlWindow::target() const { return target_; }

void SdlWindow::UpdateTarget() {
  int dw = 0, dh = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(Win(window_), &dw, &dh);
  SDL_GetWindowSize(Win(window_), &ww, &wh);
  pixelsPerPoint_ = {ww > 0 ? static_cast<float>(dw) / ww : 1.0f, wh > 0 ? static_cast<float>(dh) / wh : 1.0f};
  target_.framebufferWidth = dw;
  target_.framebufferHeight = dh;
  // The game fills any portrait window; only shapes beyond its range keep bars.
  const float aspect = GameScreenAspect({dw, dh});
  target_.screenRect = LetterboxRect({dw, dh}, {static_cast<int>(std::lround(aspect * 100000.0f)), 100000});
  target_.framebuffer = 0;
  if (renderer_) renderer_->SetTarget(target_);
}

// Writes out even when the point lies outside the game rectangle. Presses check the result; moves
// and releases ignore it, so a drag that leaves the rectangle still reports and still ends.
bool SdlWindow::ToScreen(float wx, float wy, glm::vec2& out) const {
  bool inside = false;
  out = DrawableToScreen({wx * pixelsPerPoint_.x, wy * pixelsPerPoint_.y},
                         {target_.framebufferWidth, target_.framebufferHeight}, target_.screenRect, inside);
  return inside;
}

void SdlWindow::PollInput() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    glm::vec2 p;
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        // SIZE_CHANGED is sent for resizes by the user and by the program alike.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateTarget();
        // Focus is the desktop's stand-in for the app going to the background and back.
        if (Engine::HasCurrent()) {
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            Engine::Current().SetPaused(true);
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
            Engine::Current().SetPaused(false);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        // pointerDown_ is also set by a finger, so a click during a touch does not start a second
        // press.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || pointerDown_) break;
        // A press on the bars leaves pointerDown_ false, and so its release is dropped as well.
        if (ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), p)) {
          pointerDown_ = true;
          Input::Queue({PointerEventKind::Down, p});
        }
        break;
      case SDL_MOUSEMOTION:
        // Moves are queued without a button held, which lets the game see hovering, but not while
        // a finger is the pointer.
        if (e.motion.which == SDL_TOUCH_MOUSEID || finger_ >= 0) break;
        ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), p);
        Input::Queue({PointerEventKind::Move, p});
        break;
      case SDL_MOUSEBUTTONUP:
        // pointerDown_ does not say who is pressing; the finger_ test stops a mouse release from
        // ending a finger's press.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !pointerDown_ || finger_ >= 0)
          break;
        ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), p);
        pointerDown_ = false;
        Input::Queue({PointerEventKind::Up, p});
        break;
      case SDL_FINGERDOWN: {
        if (pointerDown_) break;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(Win(window_), &ww, &wh);
        // SDL gives finger positions as fractions of the window, so they are scaled to points
        // first: 0.5 across a 540-point window is 270.
        if (ToScreen(e.tfinger.x * ww, e.tfinger.y * wh, p)) {
          pointerDown_ = true;
          finger_ = e.tfinger.fingerId;
          Input::Queue({PointerEventKind::Down, p});
        }
        break;
      }
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Other fingers are ignored until the one that started the press lifts and finger_ returns
        // to -1.
        if (e.tfinger.fingerId != finger_) break;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(Win(window_), &ww, &wh);
        ToScreen(e.tfinger.x * ww, e.tfinger.y * wh, p);
        if (e.type == SDL_FINGERUP) {
          pointerDown_ = false;
          finger_ = -1;
          Input::Queue({PointerEventKind::Up, p});
        } else {
          Input::Queue({PointerEventKind::Move, p});
        }
        break;
      }
      case SDL_TEXTINPUT:
        Input::QueueText(e.text.text);
        break;
      // SDL repeats key-down events while a key is held, so holding Backspace queues one character
      // per repeat.
      case SDL_KEYDOWN:
        // Editing keys travel with the typed text as control characters, in order.
        switch (e.key.keysym.sym) {
          case SDLK_BACKSPACE: Input::QueueText("\b"); break;
          case SDLK_DELETE: Input::QueueText("\x7f"); break;
          case SDLK_RETURN:
          case SDLK_KP_ENTER: Input::QueueText("\n"); break;
          default: break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        if (Engine::HasCurrent()) Engine::Current().SetPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (Engine::HasCurrent()) Engine::Current().SetPaused(false);
        break;
      default:
        break;
    }
  }
}

// Just stores the path. A second request before the next Present replaces the first, and an empty
// path cancels it.
void SdlWindow::RequestCapture(std::string path) { capturePath_ = std::move(path); }

void SdlWindow::WarmUp() {
  // A software GL compiles each shader for the states it is drawn with at its first draw, and the
  // scene's meshes and the UI atlas go up then too: tens of milliseconds that would otherwise land
  // in the first frame. Drawn into the back buffer, which the first frame draws over before it is
  // shown.
  if (renderer_) renderer_->Render();
}

void SdlWindow::Present() {
  if (!capturePath_.empty()) {
    // Before the swap the back buffer still holds the finished frame.
    if (renderer_) {
      lastCapture_ = renderer_->CaptureScreen(capturePath_);
    } else {
      lastCapture_ = CaptureResult{};
      lastCapture_.path = capturePath_;
      lastCapture_.error = "no renderer attached to the window";
    }
    capturePath_.clear();
  }
  const Uint64 before = SDL_GetPerformanceCounter();
  SDL_GL_SwapWindow(Win(window_));
  lastSwapSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - before) / static_cast<double>(SDL_GetPerformanceFrequency());
}

WindowLoopResult RunWindowLoop(Engine& engine, SdlWindow& window, const WindowLoopOptions& options) {
  WindowLoopResult result;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  // A window's run reports its frame times (headless runs never do, so their traces stay the same).
  FrameStats::Enable(true);
  window.WarmUp();
  while (!window.quitRequested() && (options.frames < 0 || result.framesRun < options.frames)) {
    const bool lastFrame = options.frames > 0 && result.framesRun + 1 == options.frames;
    if (lastFrame && !options.screenshotPath.empty()) window.RequestCapture(options.screenshotPath);
    const Uint64 now = SDL_GetPerformanceCounter();
    engine.RunFrame(static_cast<double>(now - last) / freq);
    last = now;
    // The first frame's buffers have swapped: how long the player waited to see something.
    if (result.framesRun == 0) TraceFirstFrame();
    ++result.framesRun;
    // Vsync may not hold us back (Xvfb has none): pace to the frame rate the game asked for.
    const int fps = Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60;
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    const double wait = 1.0 / fps - spent;
    if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    // The swap is where a software rasteriser draws: the GPU's time, not the game's.
    const double whole = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    FrameStats::AddFrame(whole * 1000.0, std::max(0.0, spent - window.lastSwapSeconds()) * 1000.0);
  }
  FrameStats::Report("exit");
  result.quit = window.quitRequested();
  if (!options.screenshotPath.empty()) result.capture = window.lastCapture();
  return result;
}

}  // namespace Quillmoor
