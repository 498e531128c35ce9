// Each layer is a coverage mask from IconCanvas, tinted and laid over the layers before it.
#include "app_icon.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/glm.hpp>

#include "engine/ui/icon_canvas.h"

namespace Quillmoor {
namespace {

// Maps the picture's own unit square into the part of the icon it may use.
struct Frame {
  glm::vec2 origin{0.0f};
  float scale = 1.0f;
  glm::vec2 operator()(glm::vec2 p) const { return origin + p * scale; }
  float operator()(float r) const { return r * scale; }
};

void Over(AppIconImage& image, const IconCanvas& shapes, glm::vec3 color) {
  const SpritePtr mask = shapes.ToSprite(image.size);
  const std::vector<std::uint8_t>& m = mask->pixels();
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    const float a = static_cast<float>(m[i + 3]) / 255.0f;
    if (a <= 0.0f) continue;
    const float below = static_cast<float>(image.rgba[i + 3]) / 255.0f;
    const float out = a + below * (1.0f - a);
    for (int c = 0; c < 3; ++c) {
      const float dst = static_cast<float>(image.rgba[i + c]) / 255.0f;
      const float v = (color[c] * a + dst * below * (1.0f - a)) / out;
      image.rgba[i + c] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    image.rgba[i + 3] = static_cast<std::uint8_t>(std::lround(out * 255.0f));
  }
}

void Layer(AppIconImage& image, glm::vec3 color, const std::function<void(IconCanvas&)>& draw) {
  IconCanvas shapes;
  draw(shapes);
  Over(image, shapes, color);
}

// The sky of play, top to bottom, in bands a pixel high.
void Sky(AppIconImage& image, bool roundCorners) {
  const glm::vec3 top(0.60f, 0.80f, 1.00f), bottom(0.20f, 0.30f, 0.60f);
  IconCanvas corners;
  if (roundCorners) corners.RoundRect({0.0f, 0.0f}, {1.0f, 1.0f}, 0.18f);
  else corners.RoundRect({0.0f, 0.0f}, {1.0f, 1.0f}, 0.0f);
  const SpritePtr mask = corners.ToSprite(image.size);
  for (int y = 0; y < image.size; ++y) {
    const glm::vec3 c = glm::mix(top, bottom, (static_cast<float>(y) + 0.5f) / static_cast<float>(image.size));
    for (int x = 0; x < image.size; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * image.size + x) * 4;
      for (int k = 0; k < 3; ++k) image.rgba[i + k] = static_cast<std::uint8_t>(std::lround(c[k] * 255.0f));
      image.rgba[i + 3] = mask->pixels()[i + 3];
    }
  }
}

}  // namespace

AppIconImage PaintAppIcon(int size, bool maskable) {
  AppIconImage image;
  image.size = size;
  image.rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
  Sky(image, !maskable);
  const Frame f = maskable ? Frame{{0.1f, 0.1f}, 0.8f} : Frame{};

  const glm::vec3 pole(0.16f, 0.17f, 0.24f), ringTop(1.00f, 0.58f, 0.16f), ringSide(0.80f, 0.36f, 0.08f),
      deadly(0.86f, 0.10f, 0.14f), ball(0.98f, 0.98f, 0.96f), shine(1.0f, 1.0f, 1.0f);
  Layer(image, pole, [&](IconCanvas& c) { c.RoundRect(f({0.44f, 0.30f}), f({0.56f, 0.98f}), f(0.03f)); });
  // Three rings, each a slab seen a little from above: its side, then its top with the pole's hole.
  for (int i = 0; i < 3; ++i) {
    const float y = 0.52f + 0.16f * static_cast<float>(i);
    const glm::vec2 radii(f(0.36f), f(0.075f));
    Layer(image, ringSide, [&](IconCanvas& c) {
      c.Ellipse(f({0.5f, y + 0.045f}), radii, 0.0f);
      c.Polygon({f({0.14f, y}), f({0.86f, y}), f({0.86f, y + 0.045f}), f({0.14f, y + 0.045f})});
    });
    Layer(image, ringTop, [&](IconCanvas& c) { c.Ellipse(f({0.5f, y}), radii, 0.0f); });
    // One deadly segment on the middle ring, as the tower always has: the front-left wedge.
    if (i == 1) {
      Layer(image, deadly, [&](IconCanvas& c) {
        c.Ellipse(f({0.5f, y}), radii, 0.0f);
        c.Polygon({f({0.0f, y - 0.2f}), f({1.0f, y - 0.2f}), f({1.0f, y}), f({0.0f, y})}, true);
        c.Polygon({f({0.5f, y}), f({1.0f, y}), f({1.0f, y + 0.2f}), f({0.30f, y + 0.2f})}, true);
      });
    }
    Layer(image, pole, [&](IconCanvas& c) { c.Ellipse(f({0.5f, y}), {f(0.06f), f(0.016f)}, 0.0f); });
  }
  Layer(image, ball, [&](IconCanvas& c) { c.Circle(f({0.5f, 0.27f}), f(0.13f)); });
  Layer(image, ringTop, [&](IconCanvas& c) {
    c.Circle(f({0.5f, 0.27f}), f(0.13f));
    c.Circle(f({0.47f, 0.24f}), f(0.125f), true);
  });
  Layer(image, shine, [&](IconCanvas& c) { c.Circle(f({0.45f, 0.22f}), f(0.035f)); });
  return image;
}

}  // namespace Quillmoor
