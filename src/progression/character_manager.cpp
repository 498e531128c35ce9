// Character scene: the carousel's start-up, swipes and snaps. Relies on the ball container on the
// service holder, the engine's input and event system, the sound service and the character view.
#include "progression/character_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "gameplay/service_access.h"
#include "progression/character_container.h"
#include "progression/character_infor_controller.h"
#include "services/sound_manager.h"
#include "ui/character_view_controller.h"
#include "ui/ui_lookup.h"
#include "ui/view_manager.h"

namespace Quillmoor {
namespace {
// Does nothing while there is no view manager or character view, so callers need no check of their
// own.
void Describe(CharacterInforController* ball) {
  ViewManager* views = ViewManager::Instance();
  if (CharacterViewController* view = views ? views->CharacterViewController() : nullptr) view->UpdateCharacterInfor(ball);
}
}  // namespace

// Falls off linearly with distance. With characterSpace 10 and characterScale 2, z = 2.5 gives 1 +
// 1 * (1 - 2.5 / 5) = 1.5.
float CharacterManager::ScaleAt(float z) const {
  const float d = std::abs(z);
  const float half = characterSpace / 2.0f;
  // Also catches a spacing of 0, where half is 0, so the division below never sees it.
  if (d >= half) return 1.0f;
  return 1.0f + (characterScale - 1.0f) * std::clamp(1.0f - d / half, 0.0f, 1.0f);
}

void CharacterManager::Start() {
  Time::SetTargetFrameRate(60);
  if (ViewManager* views = ViewManager::Instance()) views->OnShowView(ViewType::CHARACTER_VIEW);
  const CharacterContainer* container = Services::Characters();
  if (!container || container->CharacterCount() == 0) return;
  const int count = container->CharacterCount();
  // The return above guarantees count >= 1, without which the clamp's bounds would be reversed.
  currentCharacterIndex = std::clamp(container->SelectedCharacterIndex(), 0, count - 1);
  for (int i = 0; i < count; ++i) {
    GameObject* copy = container->InstantiateCharacter(i);
    CharacterInforController* ball = copy ? copy->GetComponent<CharacterInforController>() : nullptr;
    // A skipped ball leaves a gap in the row, because places follow i. List positions can then
    // differ from container indices, so the loop below compares sequence numbers.
    if (!ball) continue;
    ball->SetSequenceNumber(i);
    ball->transform().SetLocalScale(glm::vec3(1.0f));
    // With index 2 selected and spacing 10, ball 0 stands at -20, ball 2 at 0 and ball 3 at 10.
    ball->transform().SetPosition({0.0f, 0.0f, characterSpace * static_cast<float>(i - currentCharacterIndex)});
    listCharacterInforController.push_back(ball);
  }
  for (CharacterInforController* ball : listCharacterInforController) {
    if (ball->SequenceNumber() != currentCharacterIndex) continue;
    currentCharacterController = ball;
    ball->transform().SetLocalScale(glm::vec3(characterScale));
    ball->RotateThisCharacter(characterRotatingSpeed);
  }
  Describe(currentCharacterController);
}

void CharacterManager::Update() {
  const float now = static_cast<float>(Time::GameTime());
  // In the canvas's reference pixels, so one gesture moves the row alike on every screen.
  const glm::vec2 pointer = Input::PointerPosition() * ReferencePixelsPerScreenPixel();
  if (Input::GetPointerDown() && !isSnaping) {
    const EventSystem* events = EventSystem::current();
    // Decided once per press and kept until the next one, so it holds for the whole gesture.
    isClickedOnButton = events && events->currentSelectedGameObject() != nullptr;
    firstTouchPos = pointer;
    firstTouchTime = now;
  } else if (Input::GetPointer() && !isSnaping && !isClickedOnButton) {
    // Start minus current: a drag to the right makes dx negative and moves the row towards +Z.
    const float dx = firstTouchPos.x - pointer.x;
    // Shorter travel adds up over frames, since the start point and time are renewed only after a
    // move.
    if (std::abs(dx) > swipeThresholdX) {
      // A press and a move in one frame leave no time between them: nothing to divide by.
      const float elapsed = now - firstTouchTime;
      // 30 pixels in 0.1 s give 30; with scrollSpeedFactor 0.25 and a frame of 1/60 s the row
      // moves 0.125.
      const float speed = elapsed > 0.0f ? std::abs(dx) / elapsed / 10.0f : 0.0f;
      const float direction = dx < 0.0f ? 1.0f : -1.0f;
      MoveRow(direction * speed * scrollSpeedFactor * Time::DeltaTime());
      firstTouchPos = pointer;
      firstTouchTime = now;
    }
  }
  if (Input::GetPointerUp() && !isSnaping && !isClickedOnButton) Release();
}

// Scale is recomputed from the new depth, so balls grow and shrink alike during swipes and snaps.
void CharacterManager::MoveRow(float dz) {
  for (CharacterInforController* ball : listCharacterInforController) {
    ball->MoveByVector({0.0f, 0.0f, dz});
    ball->transform().SetLocalScale(glm::vec3(ScaleAt(ball->transform().position().z)));
  }
}

void CharacterManager::Release() {
  if (SoundManager* sound = Services::Sound()) sound->PlaySound(sound->Tick());
  // Makes Update ignore the pointer until CRSnapAndRotate clears it.
  isSnaping = true;
  CharacterInforController* nearest = nullptr;
  float best = kSnapReach;
  for (CharacterInforController* ball : listCharacterInforController) {
    const float d = std::abs(ball->transform().position().z);
    // Strictly nearer wins, so on a tie the ball earlier in the list, the one with lower Z, is
    // kept.
    if (d < best) best = d, nearest = ball;
  }
  // Scrolled out of reach of every ball: the row stays where it is and so does the current ball.
  const float snapDistance = nearest ? -nearest->transform().position().z : 0.0f;
  if (nearest && nearest != currentCharacterController) {
    if (currentCharacterController) currentCharacterController->ResetRotation(characterResetRotationSpeed);
    currentCharacterController = nearest;
    Describe(nearest);
  }
  StartRoutine(CRSnapAndRotate(snapDistance));
}

Routine CharacterManager::CRSnapAndRotate(float snapDistance) {
  const float a = std::abs(snapDistance);
  // For a distance of 3 over 0.3 s the speed is 10. A time of 0 or less gives a huge speed instead
  // of a division by zero, and the clamp below cuts the step to what remains.
  const float speed = snapingCharacterTime > 0.0f ? a / snapingCharacterTime : a * 1e6f;
  const float sign = snapDistance < 0.0f ? -1.0f : 1.0f;
  float moved = 0.0f;
  while (std::abs(moved) < a) {
    const float remaining = a - std::abs(moved);
    // With 0.05 left, a step of 0.17 becomes 0.05, so the row never overshoots.
    const float step = std::clamp(sign * speed * Time::DeltaTime(), -remaining, remaining);
    MoveRow(step);
    moved += step;
    co_await NextFrame{};
  }
  // A release that keeps the same ball finds it still spinning, and a second spin would add to the
  // first.
  if (currentCharacterController && !currentCharacterController->IsRotating()) {
    currentCharacterController->RotateThisCharacter(characterRotatingSpeed);
  }
  isSnaping = false;
}

}  // namespace Quillmoor
