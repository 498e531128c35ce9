// Drag scrolling with clamping at both ends and an exponential glide after release.
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace Quillmoor {

// The child search runs again on each call while content is null, and the result may be null, so
// callers check it.
RectTransform* ScrollView::Content() const {
  if (content) return content;
  const GameObject& object = gameObject();
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    if (auto* rt = object.GetChild(i).GetComponent<RectTransform>()) return rt;
  }
  return nullptr;
}

float ScrollView::scrollOffset() const {
  const RectTransform* c = Content();
  return c ? c->anchoredPosition().y : 0.0f;
}

float ScrollView::maxScrollOffset() const {
  const RectTransform* c = Content();
  const auto* self = GetComponent<RectTransform>();
  if (!c || !self) return 0.0f;
  // Content of 500 in a viewport of 300 can scroll 200; shorter content gives 0, which pins it to
  // the top.
  return std::max(0.0f, c->rect().size().y - self->rect().size().y);
}

void ScrollView::SetScrollOffset(float offset) {
  RectTransform* c = Content();
  if (!c) return;
  // The negated test also sends NaN to 0.
  if (!(offset > 0.0f)) offset = 0.0f;
  offset = std::min(offset, maxScrollOffset());
  c->SetAnchoredPosition({c->anchoredPosition().x, offset});
}

void ScrollView::SetVerticalNormalizedPosition(float position) {
  // NaN would pass through the clamp, so it is replaced by the top position first.
  const float p = std::clamp(std::isnan(position) ? 1.0f : position, 0.0f, 1.0f);
  SetScrollOffset((1.0f - p) * maxScrollOffset());
}

void ScrollView::BeginDrag() {
  dragging_ = true;
  velocity_ = 0.0f;
  lastDragTime_ = Time::RealTime();
}

void ScrollView::Drag(glm::vec2 screenDelta) {
  const auto* self = GetComponent<RectTransform>();
  if (!self || !self->localToScreen().Invertible()) return;
  // Screen pixels to the viewport's own units (y up): dragging up scrolls down the list.
  const UiAffine& a = self->localToScreen();
  // a.t is where the local origin lands on screen, so inverting a.t plus the delta leaves only the
  // delta in local units.
  const glm::vec2 local = a.Inverse(a.t + screenDelta);
  const float before = scrollOffset();
  SetScrollOffset(before + local.y);
  const double now = Time::RealTime();
  const double dt = now - lastDragTime_;
  // Two drags at the same instant would divide by zero, so the velocity is then left alone.
  if (dt > 1e-6) {
    const float v = static_cast<float>(local.y / dt);
    // Smooths out jitter between events: with a velocity of 100, moving 10 units in 0.02 s gives
    // 30 + 350 = 380.
    velocity_ = velocity_ * 0.3f + v * 0.7f;
  }
  lastDragTime_ = now;
}

void ScrollView::EndDrag() {
  dragging_ = false;
  // A finger that stopped before lifting does not throw the list.
  if (Time::RealTime() - lastDragTime_ > 0.1) velocity_ = 0.0f;
}

void ScrollView::LateUpdate() {
  if (dragging_) return;
  const float dt = Time::UnscaledDeltaTime();
  float offset = scrollOffset();
  if (inertia && std::abs(velocity_) > 1.0f && dt > 0.0f) {
    offset += velocity_ * dt;
    // Raising the rate to dt makes the slowdown independent of the frame rate.
    velocity_ *= std::pow(decelerationRate, dt);
    if (offset <= 0.0f || offset >= maxScrollOffset()) velocity_ = 0.0f;
  } else {
    velocity_ = 0.0f;
  }
  // Also runs without a glide, so the offset returns to range after the content shrinks.
  const float clamped = std::clamp(offset, 0.0f, maxScrollOffset());
  if (clamped != scrollOffset()) SetScrollOffset(clamped);
}

void ScrollView::OnDisable() {
  // Left set, this would keep LateUpdate from gliding or clamping once the view is enabled again.
  dragging_ = false;
  velocity_ = 0.0f;
}

}  // namespace Quillmoor
