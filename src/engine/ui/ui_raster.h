// Software rasteriser of a UiShapeList into an RGBA picture: what a player would see of the UI,
// without GL (tests, and screenshots of runs without a GPU backend). Four samples a pixel on
// shape edges; straight-alpha blending over what the picture already holds.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/ui_draw_list.h"

namespace Quillmoor {

struct UiImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom

  void Resize(int w, int h, glm::u8vec4 fill = {0, 0, 0, 255});
  glm::u8vec4 At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

// Draws the list over `image`; the image must already have the list's screen size.
void RasterizeUi(const UiShapeList& list, UiImage& image);
// Draws the screen rows [firstRow, firstRow + band.height) over `band`, which must have the
// screen's width: the same pixels RasterizeUi gives those rows, without a picture of the
// whole screen (a capture is drawn a band at a time).
void RasterizeUiRows(const UiShapeList& list, UiImage& band, int firstRow);

// Coverage (0..1) of one quad's shape and fill at a screen point, texture ignored: the rule
// both this rasteriser and the renderer's tessellation follow.
float UiQuadCoverageAt(const UiQuad& quad, glm::vec2 screen);

}  // namespace Quillmoor
