// EndResultLook: the end view's look follows the result. A completed level keeps the golden
// sunburst; a failed one gets its own cool colours (the sunburst still turns) and says how far
// down the tower the ball came. Set each time the view is shown, when the result is final.
// Relies on the in-game controller.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace Quillmoor {

class Image;
class Text;

class EndResultLook : public Component {
 public:
  // Designer data.
  Image* sunburstImage = nullptr;
  Image* backdropImage = nullptr;
  Text* depthText = nullptr;  // shown with the failed layout only
  glm::vec4 completedSunburst{1.0f, 0.86f, 0.35f, 0.42f};
  glm::vec4 failedSunburst{0.42f, 0.55f, 0.95f, 0.30f};
  glm::vec4 completedBackdrop{0.03f, 0.05f, 0.15f, 0.74f};
  glm::vec4 failedBackdrop{0.06f, 0.04f, 0.12f, 0.82f};

  // "REACHED 64% OF THE TOWER" for a progress of 0.64 (rounded down, so 100% means the bottom).
  static std::string DepthLine(float progress);

 protected:
  void OnEnable() override;
};

}  // namespace Quillmoor
