// Turns the UI's shape list into the renderer's UI triangles. Each shape becomes a fan or a
// strip (curves split finely enough for their size on screen), a part-way fill clips those
// triangles, plain shapes sample the atlas's white texel, and quads that share texture and clip
// share one command: a screen of one atlas and no scroll view is a single draw call.
#pragma once

#include <span>

#include "engine/render/texture.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/ui_draw_list.h"

namespace Quillmoor {

// `textures[i]` is the GPU-side copy of `shapes.atlases[i]` (null: plain white).
void TessellateUi(const UiShapeList& shapes, std::span<const Texture* const> textures, UiDrawList& out);

}  // namespace Quillmoor
