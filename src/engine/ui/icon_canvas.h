// IconCanvas: draws a picture from simple shapes on a unit square (0..1, y down) into a
// coverage mask; each shape either adds to what is there or cuts it away, in order. The result
// is a white sprite with that coverage as alpha, tinted by the Image that shows it.
#pragma once

#include <initializer_list>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/sprite.h"

namespace Quillmoor {

class IconCanvas {
 public:
  void Circle(glm::vec2 c, float r, bool cut = false);
  void Ellipse(glm::vec2 c, glm::vec2 radii, float degrees, bool cut = false);
  // A band between two radii, from `fromDeg` to `toDeg` clockwise from straight up.
  void Ring(glm::vec2 c, float inner, float outer, float fromDeg = 0.0f, float toDeg = 360.0f, bool cut = false);
  void Polygon(std::initializer_list<glm::vec2> points, bool cut = false);
  void Polygon(const std::vector<glm::vec2>& points, bool cut = false);
  // A thick line with round ends.
  void Capsule(glm::vec2 a, glm::vec2 b, float radius, bool cut = false);
  void RoundRect(glm::vec2 min, glm::vec2 max, float radius, bool cut = false);

  // Rasterises at `size` x `size` pixels with 4x4 samples a pixel.
  SpritePtr ToSprite(int size) const;
  std::vector<std::uint8_t> ToPixels(int size) const;
  // The same for rows [fromRow, toRow) only, into `rgba` (size*size*4 bytes, white): a picture
  // painted a band at a time comes out as ToPixels makes it.
  void PaintRows(std::vector<std::uint8_t>& rgba, int size, int fromRow, int toRow) const;

 private:
  enum class Kind { Circle, Ellipse, Ring, Polygon, Capsule, RoundRect };
  struct Shape {
    Kind kind = Kind::Circle;
    bool cut = false;
    glm::vec2 a{0.0f}, b{0.0f};
    float r0 = 0.0f, r1 = 0.0f, from = 0.0f, to = 0.0f;
    std::vector<glm::vec2> points;
    glm::vec2 lo{0.0f}, hi{0.0f};  // bounds
  };
  static Shape Make(Kind kind, bool cut);
  static bool Inside(const Shape& s, glm::vec2 p);
  static int SideNear(const Shape& s, glm::vec2 p, float reach);
  std::vector<Shape> shapes_;
};

}  // namespace Quillmoor
