// Pointer state and the fixed-size event queue behind Input.
#include "engine/input/input.h"

#include <array>

namespace Quillmoor {
namespace {

// Gathers pointer events and typed text as they arrive and turns them into per-frame state when
// PollInput runs. Queue and QueueText only append to one shared State, and the getters read what
// the last poll left there, so new input stays unseen until the next poll.
struct State {
  bool down = false, held = false, up = false;
  glm::vec2 position{0.0f};
  std::array<PointerEvent, 64> queue{};
  std::size_t queued = 0;
  std::string pendingText;
  std::string frameText;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

bool Input::GetPointerDown() { return S().down; }
bool Input::GetPointer() { return S().held; }
bool Input::GetPointerUp() { return S().up; }
glm::vec2 Input::PointerPosition() { return S().position; }
const std::string& Input::TypedText() { return S().frameText; }

void Input::Queue(const PointerEvent& event) {
  State& s = S();
  // Once 64 events wait, a Move may replace only a Move at the tail, so a queued press or release
  // is never overwritten.
  if (s.queued < s.queue.size()) {
    s.queue[s.queued++] = event;
  } else if (event.kind == PointerEventKind::Move && s.queue[s.queued - 1].kind == PointerEventKind::Move) {
    s.queue[s.queued - 1] = event;  // a full queue keeps the newest position
  }
}

void Input::QueueText(const std::string& utf8) { S().pendingText += utf8; }

InputSystem::InputSystem() { Reset(); }
InputSystem::~InputSystem() = default;

void InputSystem::Reset() {
  State& s = S();
  s.down = s.held = s.up = false;
  s.queued = 0;
  s.pendingText.clear();
  s.frameText.clear();
}

void InputSystem::PollInput() {
  State& s = S();
  s.down = false;
  s.up = false;
  for (std::size_t i = 0; i < s.queued; ++i) {
    const PointerEvent& e = s.queue[i];
    s.position = e.position;
    // Because held changes inside the loop, Down then Up in one batch sets both flags and ends
    // with held false.
    if (e.kind == PointerEventKind::Down && !s.held) {
      s.down = true;
      s.held = true;
    } else if (e.kind == PointerEventKind::Up && s.held) {
      s.up = true;
      s.held = false;
    }
  }
  s.queued = 0;
  s.frameText.swap(s.pendingText);
  // After the swap this holds the previous frame's text.
  s.pendingText.clear();
}

}  // namespace Quillmoor
