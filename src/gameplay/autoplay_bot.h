// AutoplayBot: plays a level by itself through the same pointer input a player uses. After the
// frame's updates it predicts the ball's coming held frames: it holds while the ring it would land
// on is safe under the ball (or immortal mode will still be on) and releases otherwise, so the
// ball bounces until a safe segment turns under it. Deterministic for a seeded run. Looking
// further ahead, with the turn of the tower in between as extra margin, makes it play like a
// careful player with a human reaction time.
// Relies on the ball, the pool and the ring's segments; queues input for the next frame.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace Quillmoor {

class StackController;

class AutoplayBot : public Component {
 public:
  // Degrees added on each side of a deadly segment: the pole's turn within a frame and the
  // difference between segment sectors and nearest box centres.
  float safetyMarginDegrees = 8.0f;
  // Held frames predicted: 1 reacts at once; 12 decides a fifth of a second ahead.
  int lookAheadFrames = 1;
  // Set: while the ball is not in play, the bot closes an ad or the tutorial and presses NEXT LEVEL (or REPLAY) where
  // this finds them on the screen (by object name, in screen pixels), so a session goes on.
  std::function<std::optional<glm::vec2>(std::string_view)> findOnScreen;

  bool holding() const { return holding_; }
  // Whether the ball, were it over `ring` now, would be over a deadly segment (with the margin).
  bool IsDangerous(const StackController& ring, float extraMarginDegrees = 0.0f) const;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void SetHolding(bool hold);
  void PressOn();
  bool holding_ = false;
  bool pressing_ = false;
  const StackController* lastRing_ = nullptr;
  float lastYaw_ = 0.0f;
  float turnPerFrame_ = 0.0f;  // the ring's turn over the last frame, degrees
};

}  // namespace Quillmoor
