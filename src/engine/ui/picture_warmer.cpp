#include "engine/ui/picture_warmer.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/icons.h"
#include "engine/ui/image.h"

namespace Quillmoor {
namespace {

// What the tree shows at once: hidden children and their parts are left out.
void CollectShown(const GameObject& object, std::vector<Image*>& out) {
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    if (auto* image = dynamic_cast<Image*>(&object.GetComponentAt(i))) out.push_back(image);
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    const GameObject& child = object.GetChild(i);
    if (child.activeSelf()) CollectShown(child, out);
  }
}

}  // namespace

bool PaintPicturesAhead(std::span<const GameObject* const> roots, std::chrono::microseconds budget) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<Image*> images;
  for (const GameObject* root : roots) CollectShown(*root, images);
  bool paintedSome = false;
  for (const Image* image : images) {
    const SpritePtr& sprite = image->sprite();
    if (!sprite || sprite->painted()) continue;
    const auto spent = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    if (paintedSome && spent >= budget) return true;
    paintedSome = true;
    // An icon a band of rows at a time, so one large picture does not stretch the slice; the rest
    // of it in the next call. Other pictures are painted whole.
    if (PaintIconAhead(*sprite, std::max(budget - spent, std::chrono::microseconds(1)))) return true;
    if (!sprite->painted()) (void)sprite->pixels();
  }
  return false;
}

}  // namespace Quillmoor
