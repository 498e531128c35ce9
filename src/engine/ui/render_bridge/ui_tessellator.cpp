// Shapes are built in the quad's normalised (u, v) space, clipped there against the fill, and
// mapped to the screen last, so the fill rule is the very one the software rasteriser applies.
#include "engine/ui/render_bridge/ui_tessellator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Quillmoor {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A half-plane n . (p - c) >= 0 in (u, v) space.
struct Plane {
  // The normal need not have unit length, since callers use only the sign of Side and ratios
  // between two of its values.
  glm::vec2 n, c;
  float Side(glm::vec2 p) const { return glm::dot(n, p - c); }
};

// Convex polygon scratch (a triangle clipped by up to three planes has at most six corners).
struct Poly {
  // Clip appends here without a bounds check, so the capacity must cover the largest polygon that
  // the region planes can cut from a triangle.
  std::array<glm::vec2, 12> p;
  int n = 0;
};

void Clip(Poly& poly, const Plane& plane) {
  Poly out;
  for (int i = 0; i < poly.n; ++i) {
    const glm::vec2 a = poly.p[static_cast<std::size_t>(i)], b = poly.p[static_cast<std::size_t>((i + 1) % poly.n)];
    const float sa = plane.Side(a), sb = plane.Side(b);
    if (sa >= 0.0f) out.p[static_cast<std::size_t>(out.n++)] = a;
    // The two sides differ in sign here, so sa - sb cannot be zero.
    if ((sa >= 0.0f) != (sb >= 0.0f)) out.p[static_cast<std::size_t>(out.n++)] = a + (b - a) * (sa / (sa - sb));
  }
  poly = out;
}

// Appends one quad's geometry by either of two routes: Triangle and Quad cut against the fill
// regions and give each piece its own vertices, while Corner and Indexed share vertices and ignore
// the fill. It keeps references to the quad and the output list, so it must not outlive them.
class Emitter {
 public:
  Emitter(const UiQuad& q, const UiAtlasView* atlas, UiDrawList& out) : q_(q), out_(out) {
    // Adding 0.5 makes the truncating cast round to nearest: 0.5 becomes 127.5 + 0.5 = 128, and
    // 1.0 becomes 255.5, stored as 255.
    const glm::vec4 c = glm::clamp(q.color, 0.0f, 1.0f) * 255.0f + 0.5f;
    color_ = glm::u8vec4(c);
    // A sprite whose atlas index is out of range arrives with a null atlas and is drawn as a plain
    // coloured shape.
    textured_ = q.kind == UiShapeKind::Sprite && atlas;
    white_ = atlas ? atlas->whiteUv : glm::vec2(0.5f);
    BuildFillRegions();
  }

  // One triangle of the shape, in (u, v); clipped to the fill and appended.
  void Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    if (regions_ == 0) return;
    // Regions meet only along their edges, so a triangle that spans several is emitted in pieces
    // that do not overlap, and a translucent colour is not blended twice.
    for (int r = 0; r < regions_; ++r) {
      // Most triangles lie wholly inside or wholly outside a region; only the rest are cut.
      bool inside = true, outside = false;
      for (int k = 0; k < planeCount_[r]; ++k) {
        const Plane& pl = planes_[r][static_cast<std::size_t>(k)];
        const float sa = pl.Side(a), sb = pl.Side(b), sc = pl.Side(c);
        inside = inside && sa >= 0.0f && sb >= 0.0f && sc >= 0.0f;
        // A region is the intersection of its half-planes, so lying behind one of them is enough
        // to reject the triangle, while being inside needs all of them.
        outside = outside || (sa < 0.0f && sb < 0.0f && sc < 0.0f);
      }
      if (outside) continue;
      Poly poly;
      poly.p[0] = a, poly.p[1] = b, poly.p[2] = c;
      poly.n = 3;
      // A triangle that is wholly inside skips the cutting, and cutting stops once fewer than
      // three corners remain.
      for (int k = 0; !inside && k < planeCount_[r] && poly.n >= 3; ++k) Clip(poly, planes_[r][static_cast<std::size_t>(k)]);
      if (poly.n < 3) continue;
      // Indices count from the start of the whole vertex list, so the base must be read before
      // this piece's vertices are pushed.
      const auto base = static_cast<std::uint32_t>(out_.vertices.size());
      for (int i = 0; i < poly.n; ++i) out_.vertices.push_back(Vertex(poly.p[static_cast<std::size_t>(i)]));
      // The piece is convex, so a fan from its first corner covers it: four corners give 0,1,2 and
      // 0,2,3.
      for (int i = 1; i + 1 < poly.n; ++i) {
        out_.indices.push_back(base);
        out_.indices.push_back(base + static_cast<std::uint32_t>(i));
        out_.indices.push_back(base + static_cast<std::uint32_t>(i + 1));
      }
    }
  }
  // Corners must follow the outline in order, because the split runs along the diagonal from a to
  // c.
  void Quad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  // Without a part-way fill nothing is clipped, so corners can be shared between triangles.
  bool Unclipped() const { return regions_ == 1 && planeCount_[0] == 0; }
  // Appends a vertex without looking at the fill, so this and Indexed are correct only while
  // Unclipped() holds.
  std::uint32_t Corner(glm::vec2 uv) {
    out_.vertices.push_back(Vertex(uv));
    return static_cast<std::uint32_t>(out_.vertices.size() - 1);
  }
  void Indexed(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    out_.indices.push_back(a);
    out_.indices.push_back(b);
    out_.indices.push_back(c);
  }

 private:
  UiVertex Vertex(glm::vec2 uv) const {
    UiVertex v;
    v.position = q_.origin + q_.axisU * uv.x + q_.axisV * uv.y;
    // Sprites blend between the two corners packed in q.uv. Plain shapes give every vertex the
    // same texel, which leaves the colour to the vertex.
    v.uv = textured_ ? glm::mix(glm::vec2(q_.uv.x, q_.uv.y), glm::vec2(q_.uv.z, q_.uv.w), uv) : white_;
    v.color = color_;
    return v;
  }

  // The fill as up to four convex regions (a radial sweep in pieces of at most 90 degrees).
  void BuildFillRegions() {
    const UiFill& f = q_.fill;
    regions_ = 1;
    planeCount_[0] = 0;
    const float a = f.amount;
    switch (f.method) {
      case UiFillMethod::None: return;
      case UiFillMethod::Horizontal:
        // With no regions Triangle emits nothing; the plane added below is then unused.
        if (a <= 0.0f) regions_ = 0;
        if (f.origin == UiFillOrigin::Right) {
          // Keeps u >= 1 - a, so an amount of 0.25 leaves 0.75 to 1. Any origin other than Right
          // keeps u <= a instead.
          Add(0, {{1.0f, 0.0f}, {1.0f - a, 0.0f}});
        } else {
          Add(0, {{-1.0f, 0.0f}, {a, 0.0f}});
        }
        return;
      case UiFillMethod::Vertical:
        if (a <= 0.0f) regions_ = 0;
        if (f.origin == UiFillOrigin::Top) {
          Add(0, {{0.0f, -1.0f}, {0.0f, a}});
        } else {
          Add(0, {{0.0f, 1.0f}, {0.0f, 1.0f - a}});
        }
        return;
      case UiFillMethod::Radial360: {
        // A full sweep keeps the single region without planes, so the shape still takes the
        // shared-vertex route.
        if (a >= 1.0f) return;
        if (a <= 0.0f) {
          regions_ = 0;
          return;
        }
        // Angles are measured in (u, v), not in pixels, so an eighth of a turn clockwise from the
        // top ends at the top right corner whatever the quad's proportions.
        float start = 0.0f;
        switch (f.origin) {
          case UiFillOrigin::Top: start = -0.5f * kPi; break;
          case UiFillOrigin::Right: start = 0.0f; break;
          case UiFillOrigin::Bottom: start = 0.5f * kPi; break;
          case UiFillOrigin::Left: start = kPi; break;
        }
        // Angles grow clockwise on screen (v points down); a counter-clockwise sweep is the
        // same sweep mirrored to end at the origin.
        const float sweep = a * 2.0f * kPi;
        // A quarter counter-clockwise from the top runs from -180 to -90 degrees, which is the
        // upper left quarter.
        const float from = f.clockwise ? start : start - sweep;
        regions_ = 0;
        const glm::vec2 centre(0.5f);
        // Two half-planes can only describe a wedge of less than half a turn, hence the pieces. An
        // amount of 0.6 is 216 degrees and gives 90, 90 and 36. The small tolerance avoids a
        // sliver caused by rounding.
        for (float lo = 0.0f; lo < sweep - 1e-6f && regions_ < 4; lo += 0.5f * kPi) {
          const float hi = std::min(sweep, lo + 0.5f * kPi);
          const glm::vec2 e0(std::cos(from + lo), std::sin(from + lo)), e1(std::cos(from + hi), std::sin(from + hi));
          planeCount_[regions_] = 0;
          Add(regions_, {{-e0.y, e0.x}, centre});  // on the sweep side of the first edge
          Add(regions_, {{e1.y, -e1.x}, centre});  // and before the second
          ++regions_;
        }
        return;
      }
    }
  }
  void Add(int region, Plane p) { planes_[region][static_cast<std::size_t>(planeCount_[region]++)] = p; }

  const UiQuad& q_;
  UiDrawList& out_;
  glm::u8vec4 color_;
  bool textured_ = false;
  glm::vec2 white_{0.5f};
  // Zero regions means nothing is drawn; one region with no planes means the whole quad.
  int regions_ = 1;
  std::array<std::array<Plane, 2>, 4> planes_{};
  std::array<int, 4> planeCount_{};
};

// Corner of a rounded rectangle contour, or an ellipse point, in (u, v).
glm::vec2 ToUv(glm::vec2 local, glm::vec2 size) { return {local.x / size.x, local.y / size.y}; }

// Segments for an arc of this many screen pixels of radius over a quarter turn.
int QuarterSegments(float radiusPixels) { return std::clamp(static_cast<int>(std::ceil(radiusPixels / 3.0f)), 2, 24); }

// Contour of a rounded rectangle inset by `inset` (layout units), clockwise on screen.
template <class Out>
void RoundedContour(glm::vec2 size, float radius, float inset, int perCorner, Out&& out) {
  // Until the inset reaches the radius, both contours share their corner centres: radius 8 with
  // inset 3 gives an arc of 5 around a point 8 from each side. Beyond that the arc shrinks to a
  // repeated point, so the point count stays equal and inner and outer points still pair up by
  // index.
  const float r = std::max(0.0f, radius - inset);
  const glm::vec2 lo(inset + r), hi = size - glm::vec2(inset + r);
  const glm::vec2 centres[4] = {{hi.x, lo.y}, hi, {lo.x, hi.y}, lo};  // top right, bottom right, ...
  // Directions step by a fixed turn (no sine per point); each corner starts exactly square.
  const float step = 0.5f * kPi / static_cast<float>(perCorner);
  const float cs = std::cos(step), sn = std::sin(step);
  const glm::vec2 starts[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  for (int c = 0; c < 4; ++c) {
    glm::vec2 d = starts[c];
    // Both ends of the arc are included, so each corner yields perCorner + 1 points.
    for (int i = 0; i <= perCorner; ++i) {
      out(ToUv(centres[c] + r * d, size));
      d = {d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    }
  }
}

// Builds the shape's outline in (u, v) and sends it through the Emitter, with shared vertices
// where the fill cuts nothing and piece by piece otherwise.
void EmitQuad(const UiQuad& q, const UiAtlasView* atlas, UiDrawList& out) {
  // The size is a divisor below, so an empty quad has to leave here.
  if (q.size.x <= 0.0f || q.size.y <= 0.0f) return;
  if (std::abs(q.axisU.x * q.axisV.y - q.axisU.y * q.axisV.x) < 1e-6f) return;  // no area on screen
  Emitter e(q, atlas, out);
  // Takes the more stretched axis, so curves stay smooth along it. At 2 pixels per unit a radius
  // of 9 is 18 pixels, or 6 segments per quarter turn.
  const float pxPerUnit = std::max(glm::length(q.axisU) / q.size.x, glm::length(q.axisV) / q.size.y);
  const float s = q.stroke;
  const bool shared = e.Unclipped();
  auto wholeQuad = [&] {
    if (!shared) {
      e.Quad({0, 0}, {1, 0}, {1, 1}, {0, 1});
      return;
    }
    const std::uint32_t a = e.Corner({0, 0}), b = e.Corner({1, 0}), c = e.Corner({1, 1}), d = e.Corner({0, 1});
    e.Indexed(a, b, c);
    e.Indexed(a, c, d);
  };
  switch (q.kind) {
    case UiShapeKind::Sprite: wholeQuad(); return;
    case UiShapeKind::Rect: {
      // A stroke this thick leaves no hole: on a 20 by 10 rectangle 5 fills it, while 4 leaves an
      // opening of 12 by 2.
      if (s <= 0.0f || 2.0f * s >= std::min(q.size.x, q.size.y)) {
        wholeQuad();
        return;
      }
      // Dividing by each side keeps the border equally thick in layout units: a stroke of 2 on 20
      // by 10 gives (0.1, 0.2).
      const glm::vec2 in = ToUv(glm::vec2(s), q.size), in2 = glm::vec2(1.0f) - in;
      // The four sides are trapezoids that meet on the corner diagonals, so translucent borders do
      // not overlap there.
      e.Quad({0, 0}, {1, 0}, {in2.x, in.y}, in);
      e.Quad({1, 0}, {1, 1}, in2, {in2.x, in.y});
      e.Quad({1, 1}, {0, 1}, {in.x, in2.y}, in2);
      e.Quad({0, 1}, {0, 0}, in, {in.x, in2.y});
      return;
    }
    case UiShapeKind::RoundedRect:
    case UiShapeKind::Ellipse: {
      const bool ellipse = q.kind == UiShapeKind::Ellipse;
      const glm::vec2 half = q.size * 0.5f;
      const float radius = ellipse ? 0.0f : std::clamp(q.radius, 0.0f, std::min(half.x, half.y));
      const float curve = ellipse ? std::max(half.x, half.y) : radius;
      const int per = QuarterSegments(curve * pxPerUnit);
      const bool ring = s > 0.0f && s < std::min(half.x, half.y);
      // Room for 24 segments per quarter, the cap in QuarterSegments, plus the closing point of
      // each rounded corner.
      std::array<glm::vec2, 4 * 25> outer{}, inner{};
      int n = 0, m = 0;
      if (ellipse) {
        const float step = 2.0f * kPi / static_cast<float>(4 * per);
        const float cs = std::cos(step), sn = std::sin(step);
        glm::vec2 dir(1.0f, 0.0f);
        for (int i = 0; i < 4 * per; ++i) {
          // Each quarter turn resets the direction to an exact axis, so rounding from the repeated
          // rotation does not build up and the extremes touch the quad's edges.
          if (i % per == 0) dir = glm::vec2(i == 0 ? 1 : (i == 2 * per ? -1 : 0), i == per ? 1 : (i == 3 * per ? -1 : 0));
          outer[static_cast<std::size_t>(n++)] = ToUv(half + half * dir, q.size);
          if (ring) inner[static_cast<std::size_t>(m++)] = ToUv(half + (half - glm::vec2(s)) * dir, q.size);
          dir = {dir.x * cs - dir.y * sn, dir.x * sn + dir.y * cs};
        }
      } else {
        RoundedContour(q.size, radius, 0.0f, per, [&](glm::vec2 p) { outer[static_cast<std::size_t>(n++)] = p; });
        // Must use the same segment count as the outer contour, because the ring joins points with
        // equal indices.
        if (ring) RoundedContour(q.size, radius, s, per, [&](glm::vec2 p) { inner[static_cast<std::size_t>(m++)] = p; });
      }
      if (shared) {
        // Read before any corner is added: outer points start at first and inner ones at first +
        // count.
        const std::uint32_t first = static_cast<std::uint32_t>(out.vertices.size());
        const std::uint32_t count = static_cast<std::uint32_t>(n);
        for (int i = 0; i < n; ++i) e.Corner(outer[static_cast<std::size_t>(i)]);
        if (ring) {
          for (int i = 0; i < n; ++i) e.Corner(inner[static_cast<std::size_t>(i)]);
          for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t j = (i + 1) % count;
            e.Indexed(first + i, first + j, first + count + j);
            e.Indexed(first + i, first + count + j, first + count + i);
          }
        } else {
          const std::uint32_t centre = e.Corner({0.5f, 0.5f});
          for (std::uint32_t i = 0; i < count; ++i) e.Indexed(centre, first + i, first + (i + 1) % count);
        }
        return;
      }
      // Here the fill cuts the shape, so each outline segment is clipped by itself as a ring
      // section or a centre triangle.
      for (int i = 0; i < n; ++i) {
        const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>((i + 1) % n);
        if (ring) {
          e.Quad(outer[a], outer[b], inner[b], inner[a]);
        } else {
          e.Triangle({0.5f, 0.5f}, outer[a], outer[b]);
        }
      }
      return;
    }
  }
}

}  // namespace

// Keeps the order of the shapes, since a quad can only join the command just before it. With one
// clip, quads on atlases 0, 0, 1, 0 make three commands.
void TessellateUi(const UiShapeList& shapes, std::span<const Texture* const> textures, UiDrawList& out) {
  out.Clear();
  const Texture* texture = nullptr;
  int clip = -2;
  for (const UiQuad& q : shapes.quads) {
    if (q.color.a <= 0.0f) continue;
    // Plain shapes borrow the first atlas so that they can share a command with its sprites.
    const int atlasIndex = q.kind == UiShapeKind::Sprite ? q.atlas : (shapes.atlases.empty() ? -1 : 0);
    const UiAtlasView* atlas = atlasIndex >= 0 && static_cast<std::size_t>(atlasIndex) < shapes.atlases.size()
                                   ? &shapes.atlases[static_cast<std::size_t>(atlasIndex)]
                                   : nullptr;
    const Texture* t = atlasIndex >= 0 && static_cast<std::size_t>(atlasIndex) < textures.size()
                           ? textures[static_cast<std::size_t>(atlasIndex)]
                           : nullptr;
    if (out.commands.empty() || t != texture || q.clip != clip) {
      UiCommand cmd;
      cmd.texture = t;
      cmd.firstIndex = static_cast<std::uint32_t>(out.indices.size());
      if (q.clip >= 0 && static_cast<std::size_t>(q.clip) < shapes.clips.size()) {
        const UiClipRect& c = shapes.clips[static_cast<std::size_t>(q.clip)];
        cmd.clip = true;
        cmd.clipRect = {c.x, c.y, c.width, c.height};
      }
      out.commands.push_back(cmd);
      texture = t;
      clip = q.clip;
    }
    EmitQuad(q, atlas, out);
    // Recounted from the index total after each quad, so a quad that emitted nothing leaves it
    // unchanged.
    out.commands.back().indexCount = static_cast<std::uint32_t>(out.indices.size()) - out.commands.back().firstIndex;
  }
  // Commands left empty by invisible shapes are dropped.
  std::erase_if(out.commands, [](const UiCommand& c) { return c.indexCount == 0; });
}

}  // namespace Quillmoor
