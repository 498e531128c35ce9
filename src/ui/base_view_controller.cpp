// The views' shared animation routines and the scene change through "Loading".
#include "ui/base_view_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "ui/loading_manager.h"

namespace Quillmoor {

// Halfway through a duration v is -0.5 and v^4 is 0.0625, so the result is already 0.9375. From u
// = 1 on v is 0 and the result exactly 1, which puts the last step of a move, scale or fade on its
// end value.
float BaseViewController::EaseOutQuart(float u) {
  // A long frame can carry u past 1; beyond 2 the unclamped curve falls back to 0.
  const float v = std::min(u, 1.0f) - 1.0f;
  return std::clamp(1.0f - v * v * v * v, 0.0f, 1.0f);
}

void BaseViewController::MoveElement(RectTransform* rect, glm::vec2 startPos, glm::vec2 endPos, float movingTime) {
  StartRoutine(CRMoveRect(rect, startPos, endPos, movingTime));
}

void BaseViewController::ScaleElement(RectTransform* rect, glm::vec2 startScale, glm::vec2 endScale,
                                      float scalingTime) {
  StartRoutine(CRScaleRect(rect, startScale, endScale, scalingTime));
}

void BaseViewController::FadeInGroup(CanvasGroup* fadeGroup, float fadingTime, float delay) {
  StartRoutine(CRFadeInGroup(fadeGroup, fadingTime, delay));
}

void BaseViewController::FadeOutGroup(CanvasGroup* fadeGroup, float fadingTime) {
  StartRoutine(CRFadeOutGroup(fadeGroup, fadingTime));
}

void BaseViewController::LoadScene(const std::string& sceneName, float delay) {
  StartRoutine(CRLoadScene(sceneName, delay));
}

Routine BaseViewController::CRMoveRect(RectTransform* rect, glm::vec2 startPos, glm::vec2 endPos, float movingTime) {
  // nearbyint follows the default rounding mode: to nearest, halves to even.
  const glm::vec2 current = rect->anchoredPosition();
  // Only the current position is rounded: at x = 0.4 an element counts as being at 0, while an
  // endPos with a fraction never matches and the move runs in full.
  if (std::nearbyint(current.x) == endPos.x && std::nearbyint(current.y) == endPos.y) co_return;
  rect->SetAnchoredPosition(startPos);
  float elapsed = 0.0f;
  // No final placement is needed after the loop. With movingTime 0.5 and frames of 0.2, elapsed
  // goes 0.2, 0.4, 0.6; the last gives u = 1.2, which eases to 1 and lands on endPos.
  while (elapsed < movingTime) {
    elapsed += Time::DeltaTime();
    const float e = EaseOutQuart(elapsed / movingTime);
    rect->SetAnchoredPosition(startPos + (endPos - startPos) * e);
    co_await NextFrame{};
  }
}

// Unlike CRMoveRect, this has no test for being there already, so the element restarts from
// startScale on every call.
Routine BaseViewController::CRScaleRect(RectTransform* rect, glm::vec2 startScale, glm::vec2 endScale,
                                        float scalingTime) {
  rect->SetLocalScale({startScale.x, startScale.y, 0.0f});
  float elapsed = 0.0f;
  while (elapsed < scalingTime) {
    elapsed += Time::DeltaTime();
    const float e = EaseOutQuart(elapsed / scalingTime);
    const glm::vec2 s = startScale + (endScale - startScale) * e;
    rect->SetLocalScale({s.x, s.y, 0.0f});
    co_await NextFrame{};
  }
}

Routine BaseViewController::CRFadeInGroup(CanvasGroup* fadeGroup, float fadingTime, float delay) {
  co_await Seconds{delay};
  fadeGroup->SetAlpha(0.0f);
  float elapsed = 0.0f;
  while (elapsed < fadingTime) {
    elapsed += Time::DeltaTime();
    fadeGroup->SetAlpha(EaseOutQuart(elapsed / fadingTime));
    co_await NextFrame{};
  }
}

Routine BaseViewController::CRFadeOutGroup(CanvasGroup* fadeGroup, float fadingTime) {
  fadeGroup->SetAlpha(1.0f);
  float elapsed = 0.0f;
  while (elapsed < fadingTime) {
    elapsed += Time::DeltaTime();
    // Halfway through fadingTime the opacity is down to 0.0625; the rest of the time removes that
    // remainder.
    fadeGroup->SetAlpha(1.0f - EaseOutQuart(elapsed / fadingTime));
    co_await NextFrame{};
  }
}

// sceneName is taken by value because the routine outlives the call that started it; a reference
// could dangle once the wait suspends.
Routine BaseViewController::CRLoadScene(std::string sceneName, float delay) {
  co_await Seconds{delay};
  // The target is recorded before the load is requested, so it is in place by the time the loading
  // scene needs it.
  LoadingManager::SetTargetScene(sceneName);
  SceneManager::LoadScene(kLoadingSceneName);
}

}  // namespace Quillmoor
