// Each icon is a handful of shapes on a unit square. Shapes read top to bottom: what is added,
// then what is cut out of it.
#include "engine/ui/icons.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <mutex>

#include "engine/core/byte_fill.h"
#include "engine/ui/icon_canvas.h"

namespace Quillmoor {
namespace {

// Builds white sprites in code and keeps them for the life of the program. Draw fills a fresh
// IconCanvas with the shapes of one icon, using small helpers for parts that recur, and rasterises
// it at this size. IconSprite calls Draw the first time an icon is asked for and hands out the
// same shared sprite afterwards. The sunburst skips the canvas and computes its alpha per pixel
// from angle and radius, but is cached the same way. Both caches build under a mutex, so callers
// on several threads share one sprite.
constexpr int kIconPixels = 128;
constexpr float kPi = 3.14159265f;

// Point at `deg` clockwise from straight up, `r` from `c`.
glm::vec2 Polar(glm::vec2 c, float r, float deg) {
  const float a = glm::radians(deg);
  // Cosine is negated because y points down on the canvas: 0 degrees gives a point above c, and 90
  // gives one to its right.
  return c + r * glm::vec2(std::sin(a), -std::cos(a));
}

void StarShape(IconCanvas& k, glm::vec2 c, float outer, float inner, bool cut) {
  std::vector<glm::vec2> pts;
  pts.reserve(10);
  // Ten points 36 degrees apart, outer and inner radius in turn, make five tips with the first
  // straight up.
  for (int i = 0; i < 10; ++i) pts.push_back(Polar(c, i % 2 ? inner : outer, 36.0f * static_cast<float>(i)));
  k.Polygon(pts, cut);
}

void Speaker(IconCanvas& k) {
  k.Polygon({{0.10f, 0.38f}, {0.28f, 0.38f}, {0.50f, 0.17f}, {0.50f, 0.83f}, {0.28f, 0.62f}, {0.10f, 0.62f}});
}

void Note(IconCanvas& k) {
  // A negative angle raises the right end, as y points down.
  k.Ellipse({0.31f, 0.75f}, {0.13f, 0.095f}, -20.0f);
  k.Ellipse({0.73f, 0.67f}, {0.13f, 0.095f}, -20.0f);
  k.RoundRect({0.39f, 0.22f}, {0.45f, 0.75f}, 0.01f);
  k.RoundRect({0.81f, 0.14f}, {0.87f, 0.67f}, 0.01f);
  // The beam covers both stem tops: at x = 0.81 its upper edge is at about 0.13, just above the
  // stem's 0.14.
  k.Polygon({{0.39f, 0.22f}, {0.87f, 0.12f}, {0.87f, 0.26f}, {0.39f, 0.36f}});
}

void Slash(IconCanvas& k, glm::vec2 a, glm::vec2 b) {
  // The cut must come before the bar, or it would erase it. Half-widths of 0.095 and 0.05 leave a
  // gap of 0.045 on each side, and only shapes already on the canvas are cut, so the picture is
  // drawn first.
  k.Capsule(a, b, 0.095f, true);  // a clear gap around the bar keeps it readable
  k.Capsule(a, b, 0.05f);
}

IconCanvas Shapes(Icon icon) {
  IconCanvas k;
  const glm::vec2 c(0.5f, 0.5f);
  switch (icon) {
    case Icon::Play: k.Polygon({{0.30f, 0.17f}, {0.30f, 0.83f}, {0.85f, 0.50f}}); break;
    case Icon::Home:
      k.Polygon({{0.50f, 0.11f}, {0.93f, 0.50f}, {0.80f, 0.50f}, {0.80f, 0.88f}, {0.20f, 0.88f}, {0.20f, 0.50f},
                 {0.07f, 0.50f}});
      k.RoundRect({0.42f, 0.60f}, {0.58f, 0.89f}, 0.03f, true);
      break;
    case Icon::Close:
      k.Capsule({0.22f, 0.22f}, {0.78f, 0.78f}, 0.09f);
      k.Capsule({0.78f, 0.22f}, {0.22f, 0.78f}, 0.09f);
      break;
    case Icon::Settings:
      k.Circle(c, 0.30f);
      for (int t = 0; t < 8; ++t) {
        const float a = 45.0f * static_cast<float>(t);
        k.Polygon({Polar(c, 0.26f, a - 13.0f), Polar(c, 0.45f, a - 8.0f), Polar(c, 0.45f, a + 8.0f),
                   Polar(c, 0.26f, a + 13.0f)});
      }
      k.Circle(c, 0.13f, true);
      break;
    case Icon::SoundOn:
      Speaker(k);
      k.Ring({0.50f, 0.50f}, 0.13f, 0.20f, 45.0f, 135.0f);
      k.Ring({0.50f, 0.50f}, 0.27f, 0.34f, 40.0f, 140.0f);
      break;
    case Icon::SoundOff:
      Speaker(k);
      k.Capsule({0.63f, 0.37f}, {0.89f, 0.63f}, 0.05f);
      k.Capsule({0.89f, 0.37f}, {0.63f, 0.63f}, 0.05f);
      break;
    case Icon::VibrateOn:
    case Icon::VibrateOff:
      // A phone with its screen, shaking: short arcs on both sides.
      k.RoundRect({0.33f, 0.14f}, {0.67f, 0.86f}, 0.07f);
      k.RoundRect({0.39f, 0.24f}, {0.61f, 0.72f}, 0.02f, true);
      k.Circle({0.50f, 0.79f}, 0.035f, true);
      if (icon == Icon::VibrateOn) {
        k.Ring(c, 0.24f, 0.29f, 60.0f, 120.0f);
        k.Ring(c, 0.24f, 0.29f, 240.0f, 300.0f);
        k.Ring(c, 0.36f, 0.41f, 65.0f, 115.0f);
        k.Ring(c, 0.36f, 0.41f, 245.0f, 295.0f);
      } else {
        Slash(k, {0.12f, 0.12f}, {0.88f, 0.88f});
      }
      break;
    case Icon::MusicOn: Note(k); break;
    case Icon::MusicOff:
      Note(k);
      Slash(k, {0.12f, 0.12f}, {0.88f, 0.88f});
      break;
    case Icon::Share:
      k.Capsule({0.28f, 0.50f}, {0.72f, 0.22f}, 0.045f);
      k.Capsule({0.28f, 0.50f}, {0.72f, 0.78f}, 0.045f);
      k.Circle({0.72f, 0.22f}, 0.12f);
      k.Circle({0.28f, 0.50f}, 0.12f);
      k.Circle({0.72f, 0.78f}, 0.12f);
      break;
    case Icon::Trophy:
      k.Polygon({{0.27f, 0.13f}, {0.73f, 0.13f}, {0.73f, 0.32f}, {0.66f, 0.47f}, {0.56f, 0.55f}, {0.44f, 0.55f},
                 {0.34f, 0.47f}, {0.27f, 0.32f}});
      k.Ring({0.27f, 0.29f}, 0.08f, 0.135f, 180.0f, 360.0f);
      k.Ring({0.73f, 0.29f}, 0.08f, 0.135f, 0.0f, 180.0f);
      k.RoundRect({0.45f, 0.53f}, {0.55f, 0.73f}, 0.0f);
      k.RoundRect({0.29f, 0.72f}, {0.71f, 0.87f}, 0.03f);
      break;
    case Icon::Star: StarShape(k, {0.5f, 0.53f}, 0.45f, 0.19f, false); break;
    case Icon::NoAds:
      k.Ring(c, 0.40f, 0.47f);
      // "AD" in block letters.
      k.Polygon({{0.17f, 0.67f}, {0.29f, 0.33f}, {0.39f, 0.33f}, {0.51f, 0.67f}, {0.42f, 0.67f}, {0.34f, 0.43f},
                 {0.26f, 0.67f}});
      k.RoundRect({0.25f, 0.54f}, {0.43f, 0.60f}, 0.0f);
      k.RoundRect({0.54f, 0.33f}, {0.65f, 0.67f}, 0.0f);
      k.Ellipse({0.65f, 0.50f}, {0.16f, 0.17f}, 0.0f);
      k.Ellipse({0.65f, 0.50f}, {0.075f, 0.09f}, 0.0f, true);
      k.RoundRect({0.615f, 0.41f}, {0.65f, 0.59f}, 0.0f, true);
      k.Capsule({0.80f, 0.80f}, {0.20f, 0.20f}, 0.075f, true);
      k.Capsule({0.80f, 0.80f}, {0.20f, 0.20f}, 0.04f);
      break;
    case Icon::Coin:
      k.Circle(c, 0.43f);
      k.Ring(c, 0.31f, 0.35f, 0.0f, 360.0f, true);
      StarShape(k, {0.5f, 0.52f}, 0.21f, 0.09f, true);
      break;
    case Icon::Gift:
      k.Ring({0.39f, 0.23f}, 0.045f, 0.10f);
      k.Ring({0.61f, 0.23f}, 0.045f, 0.10f);
      k.RoundRect({0.10f, 0.30f}, {0.90f, 0.45f}, 0.03f);
      k.RoundRect({0.16f, 0.48f}, {0.84f, 0.89f}, 0.03f);
      k.RoundRect({0.46f, 0.30f}, {0.54f, 0.89f}, 0.0f, true);
      break;
    case Icon::Ball:
      // A ball with a curved stripe and a shine.
      k.Circle(c, 0.41f);
      k.Ring({1.25f, 1.25f}, 0.98f, 1.08f, 0.0f, 360.0f, true);
      k.Ellipse({0.36f, 0.28f}, {0.09f, 0.05f}, -35.0f, true);
      break;
    case Icon::Hand:
      k.Capsule({0.45f, 0.15f}, {0.45f, 0.52f}, 0.08f);
      k.RoundRect({0.30f, 0.44f}, {0.76f, 0.88f}, 0.13f);
      k.Capsule({0.59f, 0.47f}, {0.59f, 0.56f}, 0.07f);
      k.Capsule({0.70f, 0.50f}, {0.70f, 0.58f}, 0.06f);
      k.Capsule({0.33f, 0.64f}, {0.19f, 0.48f}, 0.07f);
      break;
    case Icon::Replay: {
      const glm::vec2 rc(0.5f, 0.53f);
      k.Ring(rc, 0.24f, 0.34f, 40.0f, 330.0f);
      // Arrowhead at the open end, pointing on round the circle.
      const float end = 330.0f;
      const glm::vec2 at = Polar(rc, 0.29f, end);
      const glm::vec2 outward = glm::normalize(at - rc);
      const glm::vec2 along(-outward.y, outward.x);
      k.Polygon({at + outward * 0.16f, at - outward * 0.16f, at + along * 0.17f});
      break;
    }
    case Icon::Next:
      k.Polygon({{0.14f, 0.41f}, {0.52f, 0.41f}, {0.52f, 0.20f}, {0.87f, 0.50f}, {0.52f, 0.80f}, {0.52f, 0.59f},
                 {0.14f, 0.59f}});
      break;
  }
  return k;
}

constexpr int kSunburstPixels = 256;

void PaintSunburstRows(std::vector<std::uint8_t>& rgba, int fromRow, int toRow) {
  constexpr int kSize = kSunburstPixels, kRays = 16;
  for (int y = fromRow; y < toRow; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / kSize - 0.5f, dy = (static_cast<float>(y) + 0.5f) / kSize - 0.5f;
      const float r = std::sqrt(dx * dx + dy * dy) * 2.0f;
      const float turns = (std::atan2(dy, dx) / (2.0f * kPi) + 0.5f) * kRays;
      // Soft-edged wedges: a smooth square wave of the angle, faded out towards the rim.
      const float wave = std::clamp((std::sin(turns * 2.0f * kPi) + 0.2f) * 4.0f, 0.0f, 1.0f);
      const float fade = std::clamp((1.0f - r) * 3.0f, 0.0f, 1.0f);
      rgba[(static_cast<std::size_t>(y) * kSize + x) * 4 + 3] = static_cast<std::uint8_t>(wave * fade * 255.0f);
    }
  }
}

}  // namespace

SpritePtr IconSprite(Icon icon) {
  static std::array<SpritePtr, kIconCount> made;
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  SpritePtr& s = made[static_cast<std::size_t>(icon)];
  if (!s) s = std::make_shared<Sprite>(kIconPixels, kIconPixels, [icon] { return Shapes(icon).ToPixels(kIconPixels); });
  return s;
}

const char* IconName(Icon icon) {
  static constexpr const char* kNames[kIconCount] = {"play",  "home",   "close", "settings", "sound_on", "sound_off",
                                                     "music_on", "music_off", "share", "trophy", "star", "no_ads",
                                                     "coin", "gift", "ball", "hand", "replay", "next",
                                                     "vibrate_on", "vibrate_off"};
  return kNames[static_cast<std::size_t>(icon)];
}

SpritePtr SunburstSprite() {
  static SpritePtr made;
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  if (made) return made;
  made = std::make_shared<Sprite>(kSunburstPixels, kSunburstPixels, [] {
    std::vector<std::uint8_t> rgba = FilledBytes(static_cast<std::size_t>(kSunburstPixels) * kSunburstPixels * 4, 255);
    PaintSunburstRows(rgba, 0, kSunburstPixels);
    return rgba;
  });
  return made;
}

namespace {

// The loading view's ball first: a start in steps shows that view before anything else is painted.
Icon IconInPaintOrder(std::size_t i) {
  constexpr auto kFirst = static_cast<std::size_t>(Icon::Ball);
  if (i == 0) return Icon::Ball;
  return static_cast<Icon>(i <= kFirst ? i - 1 : i);
}

// The picture being painted ahead, shared by the two ways in (one caller at a time: the desktop's
// worker, the browser's frames); what a view draws first it paints itself, and the part painted
// here is then dropped.
struct PaintAhead {
  static constexpr std::size_t kNone = kIconCount + 1;
  std::mutex lock;
  std::size_t current = kNone;  // a place in the painting order (kIconCount: the sunburst)
  int row = 0;
  IconCanvas shapes;
  std::vector<std::uint8_t> rgba;
};

PaintAhead& Ahead() {
  static PaintAhead a;
  return a;
}

// Pictures by their place in the painting order: the icons, then the sunburst.
SpritePtr PictureAt(std::size_t i) { return i == kIconCount ? SunburstSprite() : IconSprite(IconInPaintOrder(i)); }

// Rows of picture `i` until it is done or the time is up, one at least (a call with its time
// spent still moves on); true once it is painted.
bool PaintRows(PaintAhead& a, std::size_t i, const Sprite& sprite, std::chrono::steady_clock::time_point start,
               std::chrono::microseconds budget) {
  const bool sunburst = i == kIconCount;
  const int size = sprite.width();
  if (a.current != i) {
    a.current = i;
    a.row = 0;
  }
  if (a.row == 0) {
    AssignBytes(a.rgba, static_cast<std::size_t>(size) * size * 4, 255);
    if (!sunburst) a.shapes = Shapes(IconInPaintOrder(i));
  }
  for (bool first = true; a.row < size && (first || std::chrono::steady_clock::now() - start < budget); first = false) {
    if (sunburst) PaintSunburstRows(a.rgba, a.row, a.row + 1);
    else a.shapes.PaintRows(a.rgba, size, a.row, a.row + 1);
    ++a.row;
  }
  if (a.row < size) return false;
  sprite.Offer(std::move(a.rgba));
  a.rgba.clear();
  a.row = 0;
  a.current = PaintAhead::kNone;
  return true;
}

}  // namespace

bool PaintNextIcon() {
  PaintAhead& a = Ahead();
  std::lock_guard<std::mutex> hold(a.lock);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    // The one begun first (a view may have asked for it), then the rest in order.
    std::size_t pick = a.current != PaintAhead::kNone && !PictureAt(a.current)->painted() ? a.current : PaintAhead::kNone;
    for (std::size_t i = 0; pick == PaintAhead::kNone && i <= kIconCount; ++i) {
      if (!PictureAt(i)->painted()) pick = i;
    }
    if (pick == PaintAhead::kNone) return false;
    if (std::chrono::steady_clock::now() - start >= kPaintAheadBudget) return true;
    if (!PaintRows(a, pick, *PictureAt(pick), start, kPaintAheadBudget)) return true;
  }
}

bool PaintIconAhead(const Sprite& sprite, std::chrono::microseconds budget) {
  if (sprite.painted()) return false;
  PaintAhead& a = Ahead();
  std::lock_guard<std::mutex> hold(a.lock);
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i <= kIconCount; ++i) {
    if (PictureAt(i).get() == &sprite) return !PaintRows(a, i, sprite, start, budget);
  }
  return false;
}

}  // namespace Quillmoor
