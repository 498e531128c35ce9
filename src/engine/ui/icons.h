// The game's icon set, drawn by code from shapes (no image files): white sprites with soft
// edges, tinted by the Image that shows them. Built on first use and shared.
#pragma once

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

// Decorative rays about the centre (the end view's turning sunburst): alternating opaque and
// clear wedges that fade towards the rim.
SpritePtr SunburstSprite();

}  // namespace Quillmoor
