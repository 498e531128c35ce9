// The game's icon set, drawn by code from shapes (no image files): white sprites with soft
// edges, tinted by the Image that shows them. Made on first use and shared; painted when first drawn.
#pragma once

#include <chrono>
#include <cstddef>

#include "engine/ui/sprite.h"

namespace Quillmoor {

enum class Icon : std::uint8_t {
  Play, Home, Close, Settings, SoundOn, SoundOff, MusicOn, MusicOff, Share,
  Trophy, Star, NoAds, Coin, Gift, Ball, Hand, Replay, Next, VibrateOn, VibrateOff,
};
constexpr std::size_t kIconCount = 20;

// 128 x 128 pixels.
SpritePtr IconSprite(Icon icon);
const char* IconName(Icon icon);

// Paints the icons and the sunburst ahead of need, in turn, for about kPaintAheadBudget a call
// (a picture can take tens of milliseconds at a phone's pace, so it is painted a band of rows at a
// time); false once all are. Each is otherwise painted when first drawn: painting them ahead, on a
// worker or a little each frame after the first, keeps a view shown later from waiting for its
// pictures.
inline constexpr std::chrono::microseconds kPaintAheadBudget{3000};
bool PaintNextIcon();
// Paints `sprite`, if it is one of these pictures and not painted yet, for about `budget`; true
// while rows of it are left (false too for any other sprite, which this does not paint).
bool PaintIconAhead(const Sprite& sprite, std::chrono::microseconds budget);

// Decorative rays about the centre (the end view's turning sunburst): alternating opaque and
// clear wedges that fade towards the rim.
SpritePtr SunburstSprite();

}  // namespace Quillmoor
