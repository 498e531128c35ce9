// Image: a coloured shape (rectangle, rounded rectangle, ellipse) or a sprite made by code,
// optionally only its outline, optionally filled part-way (horizontal, vertical or radial) for
// gauges and timers. The fill amount is clamped to 0..1 and NaN counts as 0.
#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_math.h"

namespace Quillmoor {

enum class ImageShape : std::uint8_t { Rect, RoundedRect, Ellipse, Sprite };

class Image : public Graphic {
 public:
  ImageShape shape = ImageShape::Rect;
  float cornerRadius = 24.0f;  // RoundedRect, layout units
  float outlineWidth = 0.0f;   // > 0: only an outline this thick (not for sprites)
  UiFillMethod fillMethod = UiFillMethod::None;
  UiFillOrigin fillOrigin = UiFillOrigin::Left;
  bool fillClockwise = true;
  // Sprites keep their aspect inside the rectangle, centred.
  bool preserveAspect = true;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = Clamp01OrZero(amount); }

  const SpritePtr& sprite() const { return sprite_; }
  // Also switches the shape to Sprite (null switches back to Rect).
  void SetSprite(SpritePtr sprite);

  void Paint(UiPainter2D& painter, const UiNode& node) override;

 private:
  float fillAmount_ = 1.0f;
  SpritePtr sprite_;
};

}  // namespace Quillmoor
