// UiRenderBridge: the UI toolkit as the renderer's UI painter. Each frame it has the UI system
// build its shape list for the renderer's screen, keeps a GPU-side copy of each atlas (copied
// again only when the atlas changed), and tessellates the list into the UI pass's triangles.
// Also draws the last shape list over a captured picture, for runs without a GPU backend.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/screen_capture.h"
#include "engine/render/texture.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"

namespace Quillmoor {

class UiRenderBridge : public UiPainter {
 public:
  explicit UiRenderBridge(UiSystem& ui) : ui_(ui) {}

  void PaintUi(UiDrawList& out, glm::ivec2 screenSize) override;

  // The shapes of the last PaintUi.
  const UiShapeList& lastShapes() const { return shapes_; }
  // The last frame's UI drawn in software over `pixels` (the null renderer's capture).
  void DrawOver(ScreenPixels& pixels) const override;

 private:
  UiSystem& ui_;
  UiShapeList shapes_;
  std::vector<std::unique_ptr<Texture>> textures_;
  std::vector<std::uint64_t> revisions_;
  std::vector<const Texture*> views_;
};

}  // namespace Quillmoor
