#include "engine/ui/picture_warmer.h"

#include <vector>

#include "engine/core/game_object.h"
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
  bool paintedOne = false;
  for (const Image* image : images) {
    const SpritePtr& sprite = image->sprite();
    if (!sprite || sprite->painted()) continue;
    if (paintedOne && std::chrono::steady_clock::now() - start >= budget) return true;
    (void)sprite->pixels();
    paintedOne = true;
  }
  return false;
}

}  // namespace Quillmoor
