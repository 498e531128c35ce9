// Per-quad scan of the covered pixels: solve each sample for the quad's (u, v), test fill and
// shape there, sample the atlas for sprites, and blend. Unrotated plain rectangles take an
// exact-area fast path (backgrounds and bars cover most of the screen).
#include "engine/ui/ui_raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/byte_fill.h"

namespace Quillmoor {
namespace {

// A software rasterizer that paints the quads of a shape list, in list order, over an RGBA byte
// image. RasterizeUi() wants an image of the full screen size and passes it on to
// RasterizeUiRows(), which can also paint just a horizontal band. For a quad, Solver turns sample
// points into (u, v), InShape() and InFill() decide whether a point is covered, Sample() reads the
// atlas and Blend() writes the pixel. UiQuadCoverageAt() answers for a single point with the same
// solver and shape test.
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Inverts origin + u * axisU + v * axisV. With origin (10, 20) and axes (100, 0) and (0, 50), the
// point (60, 45) solves to (0.5, 0.5).
struct Solver {
  glm::vec2 origin;
  float a, b, c, d;  // inverse of [axisU axisV]
  bool ok;
  explicit Solver(const UiQuad& q) : origin(q.origin) {
    const float det = q.axisU.x * q.axisV.y - q.axisV.x * q.axisU.y;
    // Parallel or zero-length axes have no inverse. The factors then become 0 instead of dividing
    // by zero, and callers must check ok before using Solve().
    ok = std::abs(det) > 1e-9f;
    const float inv = ok ? 1.0f / det : 0.0f;
    a = q.axisV.y * inv, b = -q.axisV.x * inv, c = -q.axisU.y * inv, d = q.axisU.x * inv;
  }
  glm::vec2 Solve(glm::vec2 p) const {
    const glm::vec2 r = p - origin;
    return {a * r.x + b * r.y, c * r.x + d * r.y};
  }
};

// u grows to the right and v downwards. An amount of 0.65 from the right keeps u >= 0.35.
bool InFill(const UiFill& f, glm::vec2 uv) {
  switch (f.method) {
    case UiFillMethod::None: return true;
    case UiFillMethod::Horizontal: return f.origin == UiFillOrigin::Right ? uv.x >= 1.0f - f.amount : uv.x <= f.amount;
    case UiFillMethod::Vertical: return f.origin == UiFillOrigin::Top ? uv.y <= f.amount : uv.y >= 1.0f - f.amount;
    case UiFillMethod::Radial360: {
      if (f.amount >= 1.0f) return true;
      // Handled before the angle test, which would otherwise still accept the centre and the
      // starting ray of an empty gauge.
      if (f.amount <= 0.0f) return false;
      const glm::vec2 dv = uv - glm::vec2(0.5f);
      // The centre has no direction, so it counts as filled for any partial amount.
      if (dv.x == 0.0f && dv.y == 0.0f) return true;
      float start = 0.0f;
      switch (f.origin) {
        case UiFillOrigin::Top: start = -0.5f * std::numbers::pi_v<float>; break;
        case UiFillOrigin::Right: start = 0.0f; break;
        case UiFillOrigin::Bottom: start = 0.5f * std::numbers::pi_v<float>; break;
        case UiFillOrigin::Left: start = std::numbers::pi_v<float>; break;
      }
      float t = std::atan2(dv.y, dv.x) - start;  // v points down: growing angles turn clockwise
      // The difference can be negative and fmod keeps the sign, so whole turns are added first.
      // Starting at the top, a point straight below gives pi, which a quarter fill (up to pi / 2)
      // rejects.
      t = std::fmod(t + 2.0f * kTwoPi, kTwoPi);
      // Mirrors the angle for the other direction; the outer fmod brings a full turn back to 0.
      if (!f.clockwise) t = std::fmod(kTwoPi - t, kTwoPi);
      return t <= f.amount * kTwoPi;
    }
  }
  return true;
}

// Signed distance to the outline: negative inside, 0 on the edge. For half sizes (50, 20) and
// radius 10 the centre gives -10 - 10 = -20, the distance to the nearest side.
float RoundBoxDistance(glm::vec2 p, glm::vec2 half, float r) {
  const glm::vec2 q = glm::abs(p) - (half - glm::vec2(r));
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

bool InShape(const UiQuad& q, glm::vec2 uv) {
  if (uv.x < 0.0f || uv.x > 1.0f || uv.y < 0.0f || uv.y > 1.0f) return false;
  if (!InFill(q.fill, uv)) return false;
  // Back in the quad's own size units, so stroke and radius are measured in those units and follow
  // the quad's scale and rotation.
  const glm::vec2 p = uv * q.size;
  const float s = q.stroke;
  switch (q.kind) {
    case UiShapeKind::Rect:
    case UiShapeKind::Sprite:
      if (s <= 0.0f || q.kind == UiShapeKind::Sprite) return true;
      return p.x < s || p.y < s || p.x > q.size.x - s || p.y > q.size.y - s;
    case UiShapeKind::RoundedRect: {
      const glm::vec2 half = q.size * 0.5f;
      // The radius is held to half the shorter side: 100 on a 200 by 140 box becomes 70.
      const float r = std::clamp(q.radius, 0.0f, std::min(half.x, half.y));
      const float dist = RoundBoxDistance(p - half, half, r);
      // A stroke lies inside the edge, keeping distances above -s and up to 0.
      return dist <= 0.0f && (s <= 0.0f || dist > -s);
    }
    case UiShapeKind::Ellipse: {
      const glm::vec2 half = q.size * 0.5f;
      if (half.x <= 0.0f || half.y <= 0.0f) return false;
      const glm::vec2 d = (p - half) / half;
      if (glm::dot(d, d) > 1.0f) return false;
      if (s <= 0.0f) return true;
      const glm::vec2 inner = half - glm::vec2(s);
      // A stroke that reaches the centre leaves no hole, so the whole ellipse is drawn. This also
      // avoids dividing by zero below.
      if (inner.x <= 0.0f || inner.y <= 0.0f) return true;
      const glm::vec2 e = (p - half) / inner;
      return glm::dot(e, e) > 1.0f;
    }
  }
  return false;
}

glm::vec4 Texel(const UiAtlasView& t, int x, int y) {
  // Clamping repeats the border texels, since filtering at an edge asks for neighbours just
  // outside the atlas.
  x = std::clamp(x, 0, t.width - 1);
  y = std::clamp(y, 0, t.height - 1);
  const std::size_t i = static_cast<std::size_t>(y) * t.width + x;
  // Alpha-only texels read as white, so the quad's colour alone sets the tint.
  if (t.format == UiPixelFormat::Alpha8) return {1.0f, 1.0f, 1.0f, t.pixels[i] / 255.0f};
  const std::uint8_t* p = t.pixels + i * 4;
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

glm::vec4 Sample(const UiAtlasView& t, glm::vec2 uv) {
  // Texel centres lie at half positions, hence the 0.5. In a width of 4, u = 0.5 gives 1.5, an
  // even mix of texels 1 and 2.
  const float fx = uv.x * static_cast<float>(t.width) - 0.5f, fy = uv.y * static_cast<float>(t.height) - 0.5f;
  // Near the left or top edge the value is negative, where a bare cast would round towards zero
  // and pick the wrong neighbour.
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
  const glm::vec4 top = glm::mix(Texel(t, x0, y0), Texel(t, x0 + 1, y0), ax);
  const glm::vec4 bottom = glm::mix(Texel(t, x0, y0 + 1), Texel(t, x0 + 1, y0 + 1), ax);
  return glm::mix(top, bottom, ay);
}

// Straight-alpha colour over the pixel at `px`.
void Blend(std::uint8_t* px, glm::vec3 premultiplied, float alpha) {
  if (alpha <= 0.0f) return;
  for (int k = 0; k < 3; ++k) {
    // The colour arrives already multiplied by alpha, so only the old pixel is weighted here.
    // Half-opaque white over black gives 127.5, stored as 128.
    const float v = premultiplied[k] * 255.0f + px[k] * (1.0f - alpha);
    px[k] = static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
  }
  const float a = alpha * 255.0f + px[3] * (1.0f - alpha);
  px[3] = static_cast<std::uint8_t>(std::clamp(a + 0.5f, 0.0f, 255.0f));
}

}  // namespace

void UiImage::Resize(int w, int h, glm::u8vec4 fill) {
  width = w;
  height = h;
  ResizeBytes(rgba, static_cast<std::size_t>(w) * h * 4);
  // Every pixel is overwritten, so nothing of the earlier picture survives a resize.
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = fill.r, rgba[i + 1] = fill.g, rgba[i + 2] = fill.b, rgba[i + 3] = fill.a;
  }
}

// Gives 1 or 0 from geometry and fill; clip rectangles and colour play no part.
float UiQuadCoverageAt(const UiQuad& q, glm::vec2 screen) {
  const Solver s(q);
  return s.ok && InShape(q, s.Solve(screen)) ? 1.0f : 0.0f;
}

void RasterizeUi(const UiShapeList& list, UiImage& image) {
  // An image of another size is left untouched.
  if (image.width != list.screenWidth || image.height != list.screenHeight) return;
  RasterizeUiRows(list, image, 0);
}

void RasterizeUiRows(const UiShapeList& list, UiImage& image, int firstRow) {
  // The band must lie within the screen's rows and have its full width; otherwise nothing is
  // drawn.
  if (image.width != list.screenWidth || firstRow < 0 || firstRow + image.height > list.screenHeight) return;
  const int endRow = firstRow + image.height;
  static constexpr glm::vec2 kSamples[4] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
  for (const UiQuad& q : list.quads) {
    if (q.color.a <= 0.0f) continue;
    const Solver solver(q);
    if (!solver.ok) continue;
    // Pixels the parallelogram touches, inside the clip and the picture.
    const glm::vec2 corners[4] = {q.origin, q.origin + q.axisU, q.origin + q.axisV, q.origin + q.axisU + q.axisV};
    glm::vec2 lo = corners[0], hi = corners[0];
    // A rotated or mirrored quad can have its extremes at any corner, so all four are compared.
    for (const glm::vec2& c : corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
    int x0 = static_cast<int>(std::floor(lo.x)), y0 = static_cast<int>(std::floor(lo.y));
    int x1 = static_cast<int>(std::ceil(hi.x)), y1 = static_cast<int>(std::ceil(hi.y));
    x0 = std::max(x0, 0), y0 = std::max(y0, firstRow);
    x1 = std::min(x1, image.width), y1 = std::min(y1, endRow);
    // An index of -1 or one beyond the list means no clipping.
    if (q.clip >= 0 && static_cast<std::size_t>(q.clip) < list.clips.size()) {
      const UiClipRect& c = list.clips[static_cast<std::size_t>(q.clip)];
      x0 = std::max(x0, c.x), y0 = std::max(y0, c.y);
      x1 = std::min(x1, c.x + c.width), y1 = std::min(y1, c.y + c.height);
    }
    if (x0 >= x1 || y0 >= y1) continue;
    const UiAtlasView* atlas = nullptr;
    if (q.kind == UiShapeKind::Sprite && q.atlas >= 0 && static_cast<std::size_t>(q.atlas) < list.atlases.size()) {
      atlas = &list.atlases[static_cast<std::size_t>(q.atlas)];
      // Without pixels the sprite is still drawn, as a flat area in the quad's colour.
      if (!atlas->pixels) atlas = nullptr;
    }
    const bool plainRect = q.kind == UiShapeKind::Rect && q.stroke <= 0.0f && q.fill.method == UiFillMethod::None &&
                           q.axisU.y == 0.0f && q.axisV.x == 0.0f;
    for (int y = y0; y < y1; ++y) {
      // Row 0 of the image holds screen row firstRow.
      std::uint8_t* row = &image.rgba[static_cast<std::size_t>(y - firstRow) * image.width * 4];
      for (int x = x0; x < x1; ++x) {
        if (plainRect) {
          // Width of the pixel that the rectangle covers: with a left edge at 10.25, pixel 10 gets
          // 0.75.
          const float cx = std::max(0.0f, std::min<float>(x + 1, hi.x) - std::max<float>(x, lo.x));
          const float cy = std::max(0.0f, std::min<float>(y + 1, hi.y) - std::max<float>(y, lo.y));
          const float a = q.color.a * cx * cy;
          Blend(row + x * 4, glm::vec3(q.color) * a, a);
          continue;
        }
        glm::vec3 rgb(0.0f);
        float alpha = 0.0f;
        for (const glm::vec2& o : kSamples) {
          const glm::vec2 uv = solver.Solve({x + o.x, y + o.y});
          if (!InShape(q, uv)) continue;
          glm::vec4 c = q.color;
          if (atlas) c *= Sample(*atlas, glm::mix(glm::vec2(q.uv.x, q.uv.y), glm::vec2(q.uv.z, q.uv.w), uv));
          // Weighting by alpha before summing keeps the colour of transparent texels from bleeding
          // into the edges.
          rgb += glm::vec3(c) * c.a;
          alpha += c.a;
        }
        // Dividing by all four samples makes the missed ones count as empty: three opaque hits
        // give an alpha of 0.75.
        if (alpha > 0.0f) Blend(row + x * 4, rgb * 0.25f, alpha * 0.25f);
      }
    }
  }
}

}  // namespace Quillmoor
