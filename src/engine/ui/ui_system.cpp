// The UI's frame hooks: input routing in the input step, layout and paint for drawing.
#include "engine/ui/ui_system.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace Quillmoor {
namespace {
// Each new system puts itself here and keeps the one it displaced in previous_, so nested systems
// form a chain with the newest in front.
UiSystem* g_current = nullptr;

glm::vec4 TintFor(const Selectable& s) {
  switch (s.state()) {
    case SelectionState::Normal: return s.colors.normal;
    case SelectionState::Highlighted: return s.colors.highlighted;
    case SelectionState::Pressed: return s.colors.pressed;
    case SelectionState::Disabled: return s.colors.disabled;
  }
  return s.colors.normal;
}
// Tests the screen-space box around the node's four transformed corners, so a rotated node may be
// kept although none of it shows. Touching counts as inside: with clip.min.y at 100, a node whose
// lowest edge is at 100 is painted and one ending at 99 is skipped.
bool Outside(const UiNode& n, const UiRect& clip) {
  if (clip.Empty()) return true;
  const UiAffine& a = n.toScreen;
  const glm::vec2 p0 = a.Apply(n.local.min), p1 = a.Apply(n.local.max);
  const glm::vec2 p2 = a.Apply({n.local.min.x, n.local.max.y}), p3 = a.Apply({n.local.max.x, n.local.min.y});
  const glm::vec2 lo = glm::min(glm::min(p0, p1), glm::min(p2, p3)), hi = glm::max(glm::max(p0, p1), glm::max(p2, p3));
  return hi.x < clip.min.x || hi.y < clip.min.y || lo.x > clip.max.x || lo.y > clip.max.y;
}
}  // namespace

// The initialisers depend on the declaration order in the class: screen_ reads options_ because
// the parameter has already been moved from, and the caches and the warmer take atlas_, which must
// be constructed before them.
UiSystem::UiSystem(UiSystemOptions options)
    : options_(std::move(options)), screen_(options_.screenSize), glyphs_(atlas_), sprites_(atlas_), warmer_(glyphs_, atlas_, sprites_), previous_(g_current) {
  g_current = this;
  const std::string* paths[kFontStyleCount] = {&options_.regularFont, &options_.boldFont};
  for (int i = 0; i < kFontStyleCount; ++i) {
    FontLoadResult r = Font::Load(*paths[i]);
    // A failed load does not stop construction: the messages are joined with "; " and the slot
    // stays null.
    if (!r.font) {
      if (!fontError_.empty()) fontError_ += "; ";
      fontError_ += r.error;
    }
    fonts_[i] = std::move(r.font);
    glyphs_.SetFont(static_cast<FontStyle>(i), fonts_[i].get());
  }
  frame_.nodes.reserve(512);
  text_.reserve(64);
}

// Each style is replaced independently, so one bad path leaves that style on its present font
// while the other still changes.
std::string UiSystem::LoadFonts(const std::string& regular, const std::string& bold) {
  const std::string* paths[kFontStyleCount] = {&regular, &bold};
  std::string error;
  for (int i = 0; i < kFontStyleCount; ++i) {
    FontLoadResult r = Font::Load(*paths[i]);
    if (!r.font) {
      if (!error.empty()) error += "; ";
      error += r.error;
      continue;
    }
    if (fonts_[i]) replacedFonts_.push_back(std::move(fonts_[i]));
    fonts_[i] = std::move(r.font);
    glyphs_.SetFont(static_cast<FontStyle>(i), fonts_[i].get());
  }
  // The old glyphs have other numbers in the new fonts.
  atlas_.Reset();
  // Overwrites the earlier message, so a fully successful call also clears what the constructor
  // reported.
  fontError_ = error;
  return error;
}

UiSystem::~UiSystem() {
  if (g_current == this) g_current = previous_;
}

UiSystem* UiSystem::Current() { return g_current; }

void UiSystem::PollInput() {
  if (!options_.readInput) return;
  // While the app is paused no hook runs; a press then would fire as a stale click on resume.
  if (Engine::HasCurrent() && Engine::Current().paused()) return;
  UiPointerFrame in;
  in.down = Input::GetPointerDown();
  in.held = Input::GetPointer();
  in.up = Input::GetPointerUp();
  in.position = Input::PointerPosition();
  in.text = Input::TypedText();
  ProcessInput(in);
}

// Lays out first so the pointer is matched against present positions; frame_ is refreshed even
// when no event system is there to take the input.
void UiSystem::ProcessInput(const UiPointerFrame& input) {
  BuildUiFrame(screen_, frame_, safeInsets_);
  EventSystem* es = EventSystem::current();
  if (es && es->isActiveAndEnabled()) es->ProcessInput(input, frame_);
}

void UiSystem::BuildShapes(glm::ivec2 size, UiShapeList& out) {
  // The size is kept, so the next input step and viewport() use the screen that was last drawn.
  screen_ = size;
  // A full atlas is emptied between frames, never in the middle of one.
  if (atlas_.full()) atlas_.Reset();
  BuildUiFrame(size, frame_, safeInsets_);
  out.Clear();
  out.screenWidth = size.x;
  out.screenHeight = size.y;
  for (const UiRect& c : frame_.clips) {
    // Rounds outwards so partly covered pixels stay inside: 10.3 to 20.2 becomes 10 to 21, a width
    // of 11. An inverted clip gets size 0 instead of a negative one.
    const glm::ivec2 lo(glm::floor(c.min)), hi(glm::ceil(c.max));
    out.clips.push_back({lo.x, lo.y, std::max(0, hi.x - lo.x), std::max(0, hi.y - lo.y)});
  }
  UiPainter2D painter(out, atlas_, glyphs_, sprites_, Engine::HasCurrent() ? Time::RealTime() : 0.0);
  for (const UiCanvasEntry& e : frame_.canvases) {
    painter.SetCanvas(e.viewport);
    painter.AddLetterbox(e.viewport, e.canvas->backgroundColor);
    for (std::uint32_t i = e.first; i < e.end; ++i) {
      const UiNode& n = frame_.nodes[i];
      // Tinting comes before the skip below because the target graphic may belong to another node,
      // which is painted even if this one is not.
      if (n.selectable) {
        if (Graphic* g = n.selectable->TargetGraphic()) g->SetTint(TintFor(*n.selectable));
      }
      if (!n.graphic || n.degenerate || n.alpha <= 0.0f) continue;
      // Rows scrolled out of their viewport are not drawn at all.
      if (n.clip >= 0 && Outside(n, frame_.clips[static_cast<std::size_t>(n.clip)])) continue;
      n.graphic->Paint(painter, n);
    }
  }
  painter.Finish();
}

bool UiSystem::BakeAhead(std::span<const GameObject* const> roots, std::chrono::microseconds budget,
                         SpritesAhead sprites) {
  if (!options_.bakeAhead) return false;
  // A full atlas is emptied at the next drawing; what went in now would go with it.
  if (atlas_.full()) return true;
  // True means work is left, which is also the answer for a full atlas above, so the caller asks
  // again after BuildShapes has emptied it.
  return warmer_.Bake(roots, viewport(), budget, sprites);
}

// Searches the last layout, building one only when it has no canvases. With duplicate names the
// first shown node in layout order wins.
std::optional<glm::vec2> UiSystem::FindShownElement(const std::string& name) {
  if (frame_.canvases.empty()) BuildUiFrame(screen_, frame_, safeInsets_);
  for (const UiNode& n : frame_.nodes) {
    if (n.degenerate || n.alpha <= 0.0f || n.object->name() != name) continue;
    return n.toScreen.Apply(n.local.center());
  }
  return std::nullopt;
}

}  // namespace Quillmoor
