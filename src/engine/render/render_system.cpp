// The render step: per camera, walk the registry, cull each instance against the view,
// batch and sort; then draw through the backend. Scratch storage keeps its capacity, so a
// warm frame allocates nothing.
#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/core/frame_stats.h"
#include "engine/core/game_object.h"
#include "engine/core/trace.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_registry.h"
#include "engine/render/sprite_renderer.h"

namespace Quillmoor {
namespace {
// Live render systems, newest last (tests and tools make more than one).
std::vector<RenderSystem*>& LiveSystems() {
  static std::vector<RenderSystem*> live;
  return live;
}

// Tests one bit of the camera's mask. The & 31 keeps the shift below 32, so layer 3 tests bit 3
// and layer 35 wraps round to bit 3 as well.
bool Sees(const Camera& cam, std::uint8_t layer) { return (cam.cullingMask >> (layer & 31u)) & 1u; }
}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend, const RenderTarget& target)
    : backend_(std::move(backend)), target_(target) {
  LiveSystems().push_back(this);
  passes_.resize(2);
  cameras_.reserve(8);
}

// Erases by value, so systems may be destroyed in any order and Current() falls back to the newest
// one left.
RenderSystem::~RenderSystem() { std::erase(LiveSystems(), this); }

RenderSystem* RenderSystem::Current() { return LiveSystems().empty() ? nullptr : LiveSystems().back(); }

// Fills one camera's pass: the view comes first because the builder starts from it and particle
// quads are turned to face it, then the three registry lists are added, and Finish writes the
// result into pass.list.
void RenderSystem::BuildPass(const Camera& camera, CameraPass& pass) {
  pass.view = camera.View(screenSize());
  builder_.Begin(pass.view);
  const RenderRegistry& reg = RenderRegistry::Get();
  for (std::size_t i = 0; i < reg.meshes.size(); ++i) {
    const MeshRenderer& r = *reg.meshes[i];
    const Material* mat = r.drawnMaterial();
    if (!r.mesh_ || !mat || !Sees(camera, r.layer)) continue;
    const glm::mat4& world = r.transform().LocalToWorldMatrix();
    // The mesh's local box is moved into world space with the same matrix that places the mesh.
    // The renderer's address serves as the item id, which stays the same for as long as the
    // component lives.
    builder_.AddMesh(r.mesh_.get(), mat, world, TransformBounds(r.mesh_->bounds(), world), r.tint,
                     reinterpret_cast<DrawItemId>(&r));
  }
  for (std::size_t i = 0; i < reg.sprites.size(); ++i) {
    const SpriteRenderer& s = *reg.sprites[i];
    if (!s.mesh_ || !s.material_ || !Sees(camera, s.layer)) continue;
    const glm::mat4& world = s.transform().LocalToWorldMatrix();
    builder_.AddMesh(s.mesh_.get(), s.material_.get(), world, TransformBounds(s.mesh_->bounds(), world), s.color_,
                     reinterpret_cast<DrawItemId>(&s));
  }
  for (std::size_t i = 0; i < reg.particles.size(); ++i) {
    const ParticleSystem& p = *reg.particles[i];
    if (p.particleCount() == 0 || !p.mesh || !p.material || !Sees(camera, p.layer)) continue;
    // One scratch list serves every particle system in turn, so its contents last only until the
    // next system clears it.
    particleScratch_.clear();
    p.simulation().AppendInstances(pass.view, particleScratch_);
    builder_.AddGroup(p.mesh.get(), p.material.get(), particleScratch_, p.simulation().bounds(),
                      reinterpret_cast<DrawItemId>(&p));
  }
  builder_.Finish(pass.list);
}

// Collects earlier screenshots, builds a pass per camera, paints the UI list, then hands
// everything to the backend. Scene and UI lists are built even when nothing will be drawn, so
// their stats stay available.
void RenderSystem::Render() {
  TakeScreenRead();
  TraceFinishedWrites();
  // Stays false until Draw returns, so a frame that ends early, without a backend or with a lost
  // context, cannot start a queued screen read.
  drawnListsLive_ = false;
  stats_ = RenderStats{};
  FrameStats::PartClock clock;
  const RenderRegistry& reg = RenderRegistry::Get();
  // The list is gathered afresh each frame and sorted by rising depth: 2, 0, 1 becomes 0, 1, 2,
  // and the camera with the lowest depth is drawn first.
  cameras_.clear();
  for (std::size_t i = 0; i < reg.cameras.size(); ++i) cameras_.push_back(reg.cameras[i]);
  // Insertion sort: stable, in place (std::stable_sort may allocate), and the list is tiny.
  for (std::size_t i = 1; i < cameras_.size(); ++i)
    for (std::size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
      std::swap(cameras_[j], cameras_[j - 1]);
  // Passes only grow, which keeps the capacity of their lists; passCount_ says how many belong to
  // this frame.
  if (passes_.size() < cameras_.size()) passes_.resize(cameras_.size());
  passCount_ = cameras_.size();
  for (std::size_t i = 0; i < cameras_.size(); ++i) {
    CameraPass& pass = passes_[i];
    BuildPass(*cameras_[i], pass);
    stats_.visible += static_cast<std::uint32_t>(pass.list.visible.size());
    stats_.culled += pass.list.culled;
    // A background clear costs one more batch: 3 opaque and 2 transparent batches with a
    // background count as 6.
    stats_.batches += static_cast<std::uint32_t>(pass.list.opaque.size() + pass.list.transparent.size()) +
                      (pass.view.clearMode == ClearMode::Background ? 1u : 0u);
  }
  stats_.cameras = static_cast<std::uint32_t>(cameras_.size());
  clock.Lap("render.scene");
  ui_.Clear();
  if (uiPainter_) uiPainter_->PaintUi(ui_, screenSize());
  for (const UiCommand& c : ui_.commands) stats_.batches += c.indexCount ? 1u : 0u;
  clock.Lap("render.ui");

  if (!backend_) {
    // Without a backend the batch count stands in for draw calls, and triangles stay at zero.
    stats_.drawCalls = stats_.batches;
    return;
  }
  if (contextLost_) return;
  RenderFrame frame;
  frame.target = target_;
  frame.cameras = passes();
  // With no enabled light, frame.light keeps its default-constructed state.
  if (const Light* light = Light::Main()) frame.light = light->State();
  frame.ui = &ui_;
  backend_->Draw(frame);
  drawnListsLive_ = true;
  clock.Lap("render.gl");
  const BackendStats b = backend_->stats();
  stats_.drawCalls = b.drawCalls;
  stats_.triangles = b.triangles;
}

void RenderSystem::OnContextLost() {
  if (contextLost_) return;
  contextLost_ = true;
  if (backend_) backend_->LoseContext();
  // A queued read cannot survive the context, so it is reported as failed here; that also empties
  // the path and lets a later capture queue again.
  if (!screenReadPath_.empty()) TraceFailedScreenRead();
}

bool RenderSystem::OnContextRestored(std::string& error) {
  if (!contextLost_) return true;
  // On failure contextLost_ stays set, so Render goes on skipping the draw and the restore can be
  // tried again.
  if (backend_ && !backend_->RestoreContext(error)) return false;
  contextLost_ = false;
  return true;
}

bool RenderSystem::ReadScreen(ScreenPixels& out) {
  if (backend_) return !contextLost_ && backend_->ReadScreen(out);
  const glm::ivec2 size = screenSize();
  if (size.x <= 0 || size.y <= 0) return false;
  // Without pixels to read, the picture holds what the first camera clears to.
  glm::vec4 top(0.0f, 0.0f, 0.0f, 1.0f), bottom = top;
  // passes_ is never empty after construction, so passCount_ decides whether a camera was really
  // built. Index 0 is the camera with the lowest depth.
  if (passCount_ > 0) {
    const CameraView& v = passes_[0].view;
    top = bottom = v.clearColor;
    if (v.clearMode == ClearMode::Background && v.background) {
      top = v.background->GetColor("_TopColor", v.clearColor);
      bottom = v.background->GetColor("_BottomColor", v.clearColor);
    }
  }
  FillGradient(out, size.x, size.y, top, bottom);
  if (uiPainter_) uiPainter_->DrawOver(out);
  return true;
}

// Tries the cheapest route first: the writer takes the screen itself, then a queued GPU copy, then
// a direct read. Here ok means the capture was started, not that the file exists; later success or
// failure shows up in the trace.
CaptureResult RenderSystem::CaptureScreenOffFrame(const std::string& path) {
  if (!offFrameWriter_) return CaptureScreen(path);
  FrameStats::Note("screenshot");
  CaptureResult r;
  r.path = path;
  if (backend_ && !contextLost_ && offFrameWriter_->WriteScreen(target_, path)) {
    r.width = target_.screenRect.z;
    r.height = target_.screenRect.w;
    r.ok = true;
    return r;
  }
  // Copied on the GPU and taken in a later frame once written: reading it here would wait for
  // the frame to be drawn (25-55 ms for 1080x1920 under a software rasteriser). Once the frame
  // is over (Present), the screen is read as it is.
  if (backend_ && !contextLost_ && drawnListsLive_ && screenReadPath_.empty() && backend_->StartScreenRead()) {
    screenReadPath_ = path;
    r.width = target_.screenRect.z;
    r.height = target_.screenRect.w;
    r.ok = true;
    return r;
  }
  if (!ReadScreen(capture_)) {
    r.error = "nothing rendered to capture";
    return r;
  }
  // The size is taken before Write, which may leave an older buffer in capture_.
  r.width = capture_.width;
  r.height = capture_.height;
  offFrameWriter_->Write(capture_, path);
  r.ok = true;
  return r;
}

// Polls the queued read once per Render. The path is set only when a writer is present, and that
// writer must still be there when the copy becomes ready.
void RenderSystem::TakeScreenRead() {
  if (screenReadPath_.empty() || !backend_ || contextLost_) return;
  switch (backend_->TakeScreenRead(capture_)) {
    case RenderBackend::ReadState::kPending:
      return;
    case RenderBackend::ReadState::kReady:
      offFrameWriter_->Write(capture_, screenReadPath_);
      screenReadPath_.clear();
      return;
    // kNone while a path is waiting means the backend has no such read, so it ends as a failure
    // instead of blocking later queued reads.
    case RenderBackend::ReadState::kNone:
    case RenderBackend::ReadState::kFailed:
      TraceFailedScreenRead();
      return;
  }
}

void RenderSystem::TraceFailedScreenRead() {
  if (Trace::Enabled()) {
    TraceLine("screenshot").Add("path", screenReadPath_).Add("ok", false).Add("error", "the screen could not be read").Emit();
  }
  // Cleared even with tracing off, since the path is also the in-progress mark.
  screenReadPath_.clear();
}

void RenderSystem::TraceFinishedWrites() {
  if (!offFrameWriter_) return;
  CaptureResult r;
  // Results are drained even when tracing is off, so they do not pile up in the writer.
  while (offFrameWriter_->TakeFinished(r)) {
    if (!Trace::Enabled()) continue;
    if (r.ok) TraceLine("screenshot").Add("path", r.path).Add("width", r.width).Add("height", r.height).Emit();
    else TraceLine("screenshot").Add("path", r.path).Add("ok", false).Add("error", r.error).Emit();
  }
}

// The blocking variant: it reads, encodes and writes before returning, so ok reports the finished
// file.
CaptureResult RenderSystem::CaptureScreen(const std::string& path) {
  FrameStats::Note("screenshot");
  CaptureResult r;
  r.path = path;
  if (!ReadScreen(capture_)) {
    r.error = "nothing rendered to capture";
    return r;
  }
  r = WritePngAtomically(capture_, path);
  if (r.ok && Trace::Enabled()) {
    TraceLine("screenshot").Add("path", path).Add("width", r.width).Add("height", r.height).Emit();
  }
  return r;
}

std::unique_ptr<RenderSystem> CreateNullRenderSystem(int width, int height) {
  RenderTarget t;
  t.framebufferWidth = width;
  t.framebufferHeight = height;
  // The screen covers the whole framebuffer, with no letterbox offset.
  t.screenRect = {0, 0, width, height};
  return std::make_unique<RenderSystem>(nullptr, t);
}

CaptureResult CaptureScreenshot(const std::string& path) {
  if (RenderSystem* r = RenderSystem::Current()) return r->CaptureScreenOffFrame(path);
  CaptureResult none;
  none.path = path;
  none.error = "no renderer";
  return none;
}

}  // namespace Quillmoor
