// Input: the primary pointer (mouse, or the first finger), read by game code once per frame.
// Backends queue raw events at any time; the input system applies them at the start of the
// frame, so a press and a release inside one frame still show as pressed and released.
#pragma once

#include <cstddef>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/engine_system.h"

namespace Quillmoor {

enum class PointerEventKind { Down, Move, Up };

struct PointerEvent {
  PointerEventKind kind;
  glm::vec2 position;  // screen pixels, origin top left
};

class Input {
 public:
  static bool GetPointerDown();  // went down this frame
  static bool GetPointer();      // held
  static bool GetPointerUp();    // went up this frame
  static glm::vec2 PointerPosition();

  // Backends: queue events between frames (main thread).
  static void Queue(const PointerEvent& event);
  static void QueueText(const std::string& utf8);
  // Text typed since the last frame began (for the focused input field).
  static const std::string& TypedText();
};

// Applies queued input at the start of each frame; add it to the engine first.
class InputSystem : public EngineSystem {
 public:
  InputSystem();
  ~InputSystem() override;
  void PollInput() override;
  // Clears state and queue (scene tests start from a released pointer).
  static void Reset();
};

}  // namespace Quillmoor
