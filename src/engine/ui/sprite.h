// Sprite: a picture made by code (an icon, a sunburst), kept on the CPU as straight-alpha
// RGBA and packed into the UI atlas the first time it is drawn.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Quillmoor {

class Sprite {
 public:
  // `rgba` holds width*height*4 bytes, rows top to bottom.
  Sprite(int width, int height, std::vector<std::uint8_t> rgba);
  // Painted by `paint` (width*height*4 bytes) the first time its pixels are wanted, once, on
  // whichever thread asks first: a picture that is never shown costs nothing at start-up.
  Sprite(int width, int height, std::function<std::vector<std::uint8_t>()> paint);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const;
  // True once the pixels exist (never waits).
  bool painted() const { return ready_.load(std::memory_order_acquire); }
  // Pixels painted elsewhere, the same `paint` would make (a picture painted ahead a part at a
  // time); ignored if the sprite has its pixels already.
  void Offer(std::vector<std::uint8_t> rgba) const;
  // Unique for the program's run (atlas placements are keyed by it, not by address).
  std::uint64_t id() const { return id_; }

 private:
  int width_, height_;
  mutable std::once_flag painted_;
  mutable std::function<std::vector<std::uint8_t>()> paint_;
  mutable std::vector<std::uint8_t> pixels_;
  mutable std::atomic<bool> ready_{false};
  std::uint64_t id_;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace Quillmoor
