// UiSystem: the toolkit's place in the frame. In the input step (add it to the engine after
// the InputSystem) it lays out every canvas and hands the pointer and typed text to the current
// EventSystem, so selection is settled before any Update. When the frame is drawn, BuildShapes
// lays out again (after the animations of Update and LateUpdate) and paints the UI into a
// shape list. Owns the atlas, the fonts and their glyph cache.
#pragma once

#include <chrono>
#include <memory>
#include <span>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/glyph_warmer.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_frame.h"
#include "engine/ui/ui_painter.h"

namespace Quillmoor {

struct UiSystemOptions {
  std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // Read the primary pointer and typed text from Input in the input step. Off: the backend
  // (or a test) calls ProcessInput itself.
  bool readInput = true;
  glm::ivec2 screenSize{1080, 1920};
  // BakeAhead does its work (windowed and browser runs); off, it does nothing, so headless runs
  // bake on first use only.
  bool bakeAhead = false;
};

class UiSystem : public EngineSystem {
 public:
  explicit UiSystem(UiSystemOptions options = {});
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // The most recently created UI system still alive.
  static UiSystem* Current();

  // The game's screen in pixels (pointer positions are relative to it).
  void SetScreenSize(glm::ivec2 size) { screen_ = size; }
  glm::ivec2 screenSize() const { return screen_; }
  // The screen's safe area as insets (left, top, right, bottom) in screen pixels.
  void SetSafeInsets(glm::vec4 insets) { safeInsets_ = insets; }
  glm::vec4 safeInsets() const { return safeInsets_; }
  // The canvas mapping for the present screen and insets.
  CanvasViewport viewport() const { return Canvas::ComputeViewport(screen_, safeInsets_); }

  void PollInput() override;
  // Lays out and routes one input step (what PollInput does with Input's state).
  void ProcessInput(const UiPointerFrame& input);

  // This frame's UI for a screen of `size` pixels, in painter's order. The atlas pixels the
  // list points at stay valid until the next call.
  void BuildShapes(glm::ivec2 size, UiShapeList& out);

  // The last layout (from the input step or the last BuildShapes).
  const UiFrame& frame() const { return frame_; }
  // Screen centre of a shown element (active, visible, non-zero scale) with this object name.
  std::optional<glm::vec2> FindShownElement(const std::string& name);

  // Empty when both fonts loaded; otherwise what failed (texts then draw boxes).
  const std::string& fontError() const { return fontError_; }
  // Puts other fonts in place of the present ones (a start drawn with small fonts that hold only
  // its own letters, then the whole ones once they have arrived): every text lays out and bakes
  // again. A font that does not load keeps the one before. Returns what failed, empty if nothing.
  std::string LoadFonts(const std::string& regular, const std::string& bold);
  // Bakes for about `budget` the glyphs the texts under `roots` (views or view templates, shown or
  // not) will need; true while some are left (see GlyphWarmer). For frames with time to spare,
  // between frames' drawing. Sprites not painted yet are painted only when `sprites` says so (the
  // start leaves them to the icons painted ahead a little each frame, so it is not held up).
  bool BakeAhead(std::span<const GameObject* const> roots, std::chrono::microseconds budget,
                 SpritesAhead sprites = SpritesAhead::kPlacePainted);
  UiAtlas& atlas() { return atlas_; }
  GlyphCache& glyphs() { return glyphs_; }

 private:
  UiSystemOptions options_;
  glm::ivec2 screen_;
  glm::vec4 safeInsets_{0.0f};
  UiAtlas atlas_;
  std::unique_ptr<Font> fonts_[kFontStyleCount];
  // Fonts replaced by LoadFonts stay alive: a text knows its layout's font by address, and a new
  // font at a freed one's address would pass for it.
  std::vector<std::unique_ptr<Font>> replacedFonts_;
  GlyphCache glyphs_;
  SpriteAtlasCache sprites_;
  GlyphWarmer warmer_;
  std::string fontError_;
  UiFrame frame_;
  std::string text_;
  UiSystem* previous_ = nullptr;
};

}  // namespace Quillmoor
