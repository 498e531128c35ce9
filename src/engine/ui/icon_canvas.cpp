// Point-in-shape tests per sample, with bounds to skip shapes far from a pixel.
#include "engine/ui/icon_canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/byte_fill.h"

namespace Quillmoor {

// The bounds start as a single point at the origin, so each caller must set lo and hi; Inside and
// PaintRows both skip a shape by them.
IconCanvas::Shape IconCanvas::Make(Kind kind, bool cut) {
  Shape s;
  s.kind = kind;
  s.cut = cut;
  return s;
}

void IconCanvas::Circle(glm::vec2 c, float r, bool cut) {
  Shape s = Make(Kind::Circle, cut);
  s.a = c, s.r0 = r, s.lo = c - r, s.hi = c + r;
  shapes_.push_back(std::move(s));
}

void IconCanvas::Ellipse(glm::vec2 c, glm::vec2 radii, float degrees, bool cut) {
  Shape s = Make(Kind::Ellipse, cut);
  s.a = c, s.b = radii, s.from = glm::radians(degrees);
  // The larger radius on both axes holds the ellipse at any rotation. The box may be loose, which
  // costs extra tests but never loses a sample.
  const float m = std::max(radii.x, radii.y);
  s.lo = c - m, s.hi = c + m;
  shapes_.push_back(std::move(s));
}

void IconCanvas::Ring(glm::vec2 c, float inner, float outer, float fromDeg, float toDeg, bool cut) {
  Shape s = Make(Kind::Ring, cut);
  // The angles stay in degrees here, while an ellipse keeps its rotation in `from` as radians.
  // Inside reads the field by kind, so the two must not be mixed.
  s.a = c, s.r0 = inner, s.r1 = outer, s.from = fromDeg, s.to = toDeg;
  s.lo = c - outer, s.hi = c + outer;
  shapes_.push_back(std::move(s));
}

void IconCanvas::Polygon(std::initializer_list<glm::vec2> points, bool cut) {
  Polygon(std::vector<glm::vec2>(points), cut);
}

void IconCanvas::Polygon(const std::vector<glm::vec2>& points, bool cut) {
  Shape s = Make(Kind::Polygon, cut);
  s.points = points;
  // The bounds grow from the first point, so the list must hold at least one.
  s.lo = s.hi = points.front();
  for (const glm::vec2& p : points) s.lo = glm::min(s.lo, p), s.hi = glm::max(s.hi, p);
  shapes_.push_back(std::move(s));
}

void IconCanvas::Capsule(glm::vec2 a, glm::vec2 b, float radius, bool cut) {
  Shape s = Make(Kind::Capsule, cut);
  s.a = a, s.b = b, s.r0 = radius;
  s.lo = glm::min(a, b) - radius, s.hi = glm::max(a, b) + radius;
  shapes_.push_back(std::move(s));
}

void IconCanvas::RoundRect(glm::vec2 min, glm::vec2 max, float radius, bool cut) {
  Shape s = Make(Kind::RoundRect, cut);
  // Keeps the radius within half the shorter side, so the inner box that the distance tests build
  // never turns negative. A 0.20 x 0.06 bar asked for 0.05 gets 0.03.
  s.a = min, s.b = max, s.r0 = std::min(radius, std::min(max.x - min.x, max.y - min.y) * 0.5f);
  s.lo = min, s.hi = max;
  shapes_.push_back(std::move(s));
}

bool IconCanvas::Inside(const Shape& s, glm::vec2 p) {
  if (p.x < s.lo.x || p.y < s.lo.y || p.x > s.hi.x || p.y > s.hi.y) return false;
  switch (s.kind) {
    case Kind::Circle: return glm::dot(p - s.a, p - s.a) <= s.r0 * s.r0;
    case Kind::Ellipse: {
      const glm::vec2 d = p - s.a;
      const float c = std::cos(s.from), sn = std::sin(s.from);
      // Turns the offset back by the ellipse's rotation into its own axes; dividing by the radii
      // then leaves a plain unit circle test.
      const glm::vec2 q(d.x * c + d.y * sn, -d.x * sn + d.y * c);
      const glm::vec2 e = q / s.b;
      return glm::dot(e, e) <= 1.0f;
    }
    case Kind::Ring: {
      const glm::vec2 d = p - s.a;
      const float r2 = glm::dot(d, d);
      if (r2 < s.r0 * s.r0 || r2 > s.r1 * s.r1) return false;
      if (s.to - s.from >= 360.0f) return true;
      // y runs down, so up is -y and the arguments are swapped to suit: a point straight to the
      // right, d = (1, 0), gives 90.
      float deg = glm::degrees(std::atan2(d.x, -d.y));  // clockwise from up
      if (deg < 0.0f) deg += 360.0f;
      float from = std::fmod(s.from, 360.0f);
      if (from < 0.0f) from += 360.0f;
      float rel = deg - from;
      // Both angles are brought into 0..360 first, so an arc may cross straight up. From -45 to
      // 45, the start becomes 315; a point at 10 gives -305, wrapped to 55, which is within the
      // span of 90.
      if (rel < 0.0f) rel += 360.0f;
      return rel <= s.to - s.from;
    }
    case Kind::Polygon: {
      int winding = 0;
      const std::size_t n = s.points.size();
      for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 a = s.points[i], b = s.points[(i + 1) % n];
        const float cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        // Each edge counts the height of its upper end but not of its lower one, so a corner level
        // with p is not counted twice and a level edge adds nothing.
        if (a.y <= p.y) {
          if (b.y > p.y && cross > 0.0f) ++winding;
        } else if (b.y <= p.y && cross < 0.0f) {
          --winding;
        }
      }
      // Any non-zero winding is inside, so points may be listed in either direction, and parts
      // that overlap in the same direction stay filled.
      return winding != 0;
    }
    case Kind::Capsule: {
      const glm::vec2 ab = s.b - s.a;
      const float len2 = glm::dot(ab, ab);
      // The clamp picks the nearest point of the segment, which gives the round ends. When both
      // ends coincide, t is 0 and the shape is a circle.
      const float t = len2 > 0.0f ? std::clamp(glm::dot(p - s.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
      const glm::vec2 d = p - (s.a + ab * t);
      return glm::dot(d, d) <= s.r0 * s.r0;
    }
    case Kind::RoundRect: {
      const glm::vec2 half = (s.b - s.a) * 0.5f;
      // Measures from the box shrunk by the radius, so only corners are rounded. With half sides
      // 0.20 and radius 0.05, an offset of (0.19, 0.19) gives q = (0.04, 0.04), whose length 0.057
      // is over 0.05: outside.
      const glm::vec2 q = glm::abs(p - (s.a + half)) - (half - glm::vec2(s.r0));
      const float dist = glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - s.r0;
      return dist <= 0.0f;
    }
  }
  return false;
}

// Which side of the shape every point within `reach` of `p` is on: +1 all inside, -1 all outside,
// 0 unknown (near the edge, or a shape whose distance is not cheap). The distances are exact for
// these shapes and `reach` leaves room for rounding, so the answer matches each point's own test.
int IconCanvas::SideNear(const Shape& s, glm::vec2 p, float reach) {
  float distance = 0.0f;
  switch (s.kind) {
    case Kind::Circle: distance = glm::length(p - s.a) - s.r0; break;
    case Kind::Capsule: {
      const glm::vec2 ab = s.b - s.a;
      const float len2 = glm::dot(ab, ab);
      const float t = len2 > 0.0f ? std::clamp(glm::dot(p - s.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
      distance = glm::length(p - (s.a + ab * t)) - s.r0;
      break;
    }
    case Kind::RoundRect: {
      const glm::vec2 half = (s.b - s.a) * 0.5f;
      const glm::vec2 q = glm::abs(p - (s.a + half)) - (half - glm::vec2(s.r0));
      distance = glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - s.r0;
      break;
    }
    case Kind::Ring:
      // The distance below knows only the two circles, not the straight ends of an arc, so a
      // partial ring is left to the samples.
      if (s.to - s.from < 360.0f) return 0;
      // The larger of the two is negative only between the circles. For radii 0.2 and 0.3, a point
      // 0.24 from the centre gives max(-0.06, -0.04) = -0.04.
      distance = std::max(glm::length(p - s.a) - s.r1, s.r0 - glm::length(p - s.a));
      break;
    case Kind::Polygon: {
      // Away from every edge, all points share the centre's winding.
      float nearest = std::numeric_limits<float>::max();
      const std::size_t n = s.points.size();
      for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 a = s.points[i], ab = s.points[(i + 1) % n] - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        nearest = std::min(nearest, glm::length(p - (a + ab * t)));
      }
      if (nearest <= reach) return 0;
      return Inside(s, p) ? 1 : -1;
    }
    case Kind::Ellipse: return 0;
  }
  if (distance < -reach) return 1;
  if (distance > reach) return -1;
  return 0;
}

SpritePtr IconCanvas::ToSprite(int size) const { return std::make_shared<Sprite>(size, size, ToPixels(size)); }

std::vector<std::uint8_t> IconCanvas::ToPixels(int size) const {
  // Every byte starts at 255 and PaintRows writes alpha alone, so clear pixels are white too.
  std::vector<std::uint8_t> rgba = FilledBytes(static_cast<std::size_t>(size) * size * 4, 255);
  PaintRows(rgba, size, 0, size);
  return rgba;
}

// Each row depends only on the shapes and its own y, so bands can be painted in any order. The
// shapes must stay the same between bands, and `rgba` must already have its full size.
void IconCanvas::PaintRows(std::vector<std::uint8_t>& rgba, int size, int fromRow, int toRow) const {
  constexpr int kGrid = 4;
  const float inv = 1.0f / static_cast<float>(size * kGrid);
  // Half a pixel's diagonal, and room for rounding: every sample of a pixel is this near its centre.
  const float reach = 0.7072f / static_cast<float>(size) + 1e-5f;
  // Only the shapes whose bounds reach a pixel take part, in their order: first those of the row,
  // then of the pixel. A pixel no shape reaches stays clear without a sample.
  std::vector<const Shape*> row;
  std::vector<const Shape*> here;
  row.reserve(shapes_.size());
  here.reserve(shapes_.size());
  for (int y = fromRow; y < toRow; ++y) {
    const float ylo = static_cast<float>(y) / size, yhi = static_cast<float>(y + 1) / size;
    row.clear();
    for (const Shape& s : shapes_) {
      if (!(s.hi.y < ylo || s.lo.y > yhi)) row.push_back(&s);
    }
    for (int x = 0; x < size; ++x) {
      const float xlo = static_cast<float>(x) / size, xhi = static_cast<float>(x + 1) / size;
      here.clear();
      for (const Shape* s : row) {
        if (!(s->hi.x < xlo || s->lo.x > xhi)) here.push_back(s);
      }
      int covered = 0;
      // A pixel each of whose shapes it lies wholly inside or outside is all one: the last shape
      // that holds it decides, as it does each sample.
      bool uniform = !here.empty();
      bool whole = false;
      const glm::vec2 centre((static_cast<float>(x) + 0.5f) / size, (static_cast<float>(y) + 0.5f) / size);
      for (const Shape* s : here) {
        // One undecided shape sends the whole pixel to the samples, so the later shapes are not
        // measured.
        const int side = uniform ? SideNear(*s, centre, reach) : 0;
        if (side == 0) uniform = false;
        // A shape that misses the pixel leaves the state alone. A disc sets it, a cut hole over
        // the pixel clears it, and a shape added after that sets it again.
        if (side > 0) whole = !s->cut;
      }
      if (uniform) {
        covered = whole ? kGrid * kGrid : 0;
      } else if (!here.empty()) {
        for (int sy = 0; sy < kGrid; ++sy) {
          for (int sx = 0; sx < kGrid; ++sx) {
            const glm::vec2 p((static_cast<float>(x * kGrid + sx) + 0.5f) * inv, (static_cast<float>(y * kGrid + sy) + 0.5f) * inv);
            bool in = false;
            for (const Shape* s : here) {
              // A cut matters only to a covered sample and an added shape only to an uncovered
              // one; the other tests could not change `in` and are skipped.
              if (s->cut ? in : !in) {
                if (Inside(*s, p)) in = !s->cut;
              }
            }
            covered += in;
          }
        }
      }
      // Adding half the sample count rounds to the nearest: 8 of 16 samples give (2040 + 8) / 16 =
      // 128, and 16 give exactly 255.
      rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3] =
          static_cast<std::uint8_t>((covered * 255 + (kGrid * kGrid) / 2) / (kGrid * kGrid));
    }
  }
}

}  // namespace Quillmoor
