// Hit testing and the pointer state machine: press, hold (drag or slide off), release, hover;
// text for the focused field. Callbacks are queued here and fired in Update.
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_component.h"
#include "engine/ui/ui_frame.h"
#include "engine/ui/utf8.h"

namespace Quillmoor {

// Walks the nodes from last to first, so the element drawn on top is tried before those under it.
// Each failed test moves on to the next lower node, and the first node that passes them all ends
// the search.
UiHit HitTestUi(const UiFrame& frame, glm::vec2 p) {
  for (std::size_t i = frame.nodes.size(); i-- > 0;) {
    const UiNode& n = frame.nodes[i];
    if (!n.graphic || !n.graphic->raycastTarget) continue;
    // Degenerate nodes must be dropped before the rectangle test below, which inverts the node's
    // transform.
    if (n.degenerate || n.alpha <= 0.0f || !n.blocksRaycasts) continue;
    // A negative clip index means unclipped. The clip is compared with the screen point directly,
    // while the element's own rectangle needs the point taken back into local space.
    if (n.clip >= 0 && !frame.clips[static_cast<std::size_t>(n.clip)].Contains(p)) continue;
    if (n.local.Empty() || !n.local.Contains(n.toScreen.Inverse(p))) continue;
    // The press belongs to the nearest selectable around the element; a non-interactable one
    // lets it through to whatever lies below.
    int s = static_cast<int>(i);
    while (s >= 0 && !frame.nodes[static_cast<std::size_t>(s)].selectable) s = frame.nodes[static_cast<std::size_t>(s)].parent;
    Selectable* sel = s >= 0 ? frame.nodes[static_cast<std::size_t>(s)].selectable : nullptr;
    // Only a disabled selectable is passed through. With no selectable at all the hit is still
    // returned with a null one, which is how a plain panel blocks what lies beneath.
    if (sel && !sel->IsInteractable()) continue;
    UiHit hit;
    hit.node = static_cast<int>(i);
    hit.selectable = sel;
    // This search starts again from the hit node and ignores the selectable, so a button inside a
    // list reports both. Press needs the two together because it cannot yet tell a click from a
    // scroll.
    for (int k = static_cast<int>(i); k >= 0; k = frame.nodes[static_cast<std::size_t>(k)].parent) {
      if (frame.nodes[static_cast<std::size_t>(k)].scroll) {
        hit.scroll = frame.nodes[static_cast<std::size_t>(k)].scroll;
        break;
      }
    }
    return hit;
  }
  return {};
}

EventSystem* EventSystem::current() {
  auto& list = UiRegistry::Get().eventSystems;
  return list.empty() ? nullptr : list.front();
}

void EventSystem::OnEnable() {
  UiRegistry::Get().eventSystems.push_back(this);
  pending_.reserve(16);
  firing_.reserve(16);
}

// The pressed flag lives on the selectable, so it is cleared before the reference to it is
// dropped; otherwise the element would go on looking pressed. No click is queued for the
// interrupted press.
void EventSystem::OnDisable() {
  std::erase(UiRegistry::Get().eventSystems, this);
  if (Selectable* p = pressed_.Get()) p->pressed_ = false;
  pressed_.Reset();
  dragScroll_.Reset();
  dragging_ = false;
}

// Activity is checked on reading as well as in DropInactive, so an object deactivated since the
// last input step already reads as null.
GameObject* EventSystem::currentSelectedGameObject() const {
  GameObject* g = selected_.Get();
  return g && g->activeInHierarchy() ? g : nullptr;
}

// Moving the selection away from the field being edited ends the edit as not submitted. Selecting
// a field here does not focus it; FocusField does that.
void EventSystem::SetSelectedGameObject(GameObject* object) {
  selected_ = object;
  InputField* f = focused_.Get();
  if (f && &f->gameObject() != object) EndEditing(false);
}

bool EventSystem::WantsTextInput() const { return focusedField() != nullptr; }

InputField* EventSystem::focusedField() const {
  InputField* f = focused_.Get();
  return f && f->isFocused() && f->isActiveAndEnabled() ? f : nullptr;
}

// Repeated ValueChanged entries for one target collapse into one, since Update reads the text when
// it fires and would report the same text twice. Clicks and the other kinds are kept individually.
void EventSystem::Queue(PendingKind kind, Selectable* target) {
  for (const Pending& p : pending_) {
    if (p.kind == kind && p.target == target && kind == PendingKind::ValueChanged) return;
  }
  pending_.push_back({kind, Weak<Selectable>(target)});
}

// The previous field has to be ended first, because EndEditing clears focused_ and would wipe the
// new value if it ran after the assignment.
void EventSystem::FocusField(InputField* field) {
  if (focused_.Get() != field) EndEditing(false);
  selected_ = &field->gameObject();
  focused_ = field;
  field->Focus();
}

void EventSystem::EndEditing(bool submitted) {
  if (InputField* f = focused_.Get()) f->Unfocus(submitted);
  focused_.Reset();
}

// Runs at the start of each input step so that the handlers after it do not act on a press,
// selection or focus whose element was switched off between frames.
void EventSystem::DropInactive() {
  GameObject* g = selected_.Get();
  if (g && !g->activeInHierarchy()) selected_.Reset();
  InputField* f = focused_.Get();
  if (!f || !f->isActiveAndEnabled() || !f->isFocused()) focused_.Reset();
  Selectable* p = pressed_.Get();
  if (p && !p->isActiveAndEnabled()) {
    p->pressed_ = false;
    pressed_.Reset();
  }
}

void EventSystem::ProcessInput(const UiPointerFrame& in, const UiFrame& frame) {
  DropInactive();
  // With down, up and held all set, the pointer ended the frame down, so the release belongs to
  // the earlier press and must be handled first. With down and up but not held, it was a quick
  // tap: Press runs, then Release, and the click is still queued.
  const bool upFirst = in.down && in.up && in.held;  // released, then pressed again
  if (upFirst) Release(in.position, frame);
  if (in.down) Press(in.position, frame);
  if (in.held) Hold(in.position, frame);
  if (in.up && !upFirst) Release(in.position, frame);
  if (!in.held) {
    if (highlightOnHover) {
      Hover(in.position, frame);
    } else if (Selectable* h = hovered_.Get()) {
      h->pointerInside_ = false;
      hovered_.Reset();
    }
  }
  pointerOverUi_ = HitTestUi(frame, in.position).node >= 0;
  // Updated only after Hold, which measures its drag step from the previous position.
  lastPosition_ = in.position;
  if (!in.text.empty()) ApplyText(in.text);
}

void EventSystem::Press(glm::vec2 p, const UiFrame& frame) {
  const UiHit hit = HitTestUi(frame, p);
  Selectable* target = hit.selectable;
  // A press on nothing, or on a plain panel, leaves target null and so clears the selection.
  selected_ = target ? &target->gameObject() : nullptr;
  if (InputField* f = focused_.Get(); f && f != target) EndEditing(false);
  if (Selectable* old = pressed_.Get()) old->pressed_ = false;
  pressed_ = target;
  // The scroll view is only remembered here; Hold decides later whether the travel is long enough
  // to start a drag.
  dragScroll_ = hit.scroll;
  dragging_ = false;
  pressPosition_ = p;
  lastPosition_ = p;
  if (target) {
    target->pressed_ = true;
    target->pointerInside_ = true;
    target->OnPress(p);
    if (auto* field = dynamic_cast<InputField*>(target)) focused_ = field;
  }
}

void EventSystem::Hold(glm::vec2 p, const UiFrame& frame) {
  ScrollView* scroll = dragScroll_.Get();
  // Travel must exceed the threshold: at the default 12, moving exactly 12 pixels is still a
  // press. The first Drag receives the whole distance since the press so the content catches up,
  // and later ones only the step. Pressing at y 100 and moving to 115, then 120, passes 15 and
  // then 5.
  if (scroll && !dragging_ && glm::length(p - pressPosition_) > dragThreshold) {
    // The press turns into a scroll: whatever was pressed will not be clicked.
    dragging_ = true;
    scroll->BeginDrag();
    if (Selectable* s = pressed_.Get()) s->pressed_ = false;
    pressed_.Reset();
    scroll->Drag(p - pressPosition_);
  } else if (scroll && dragging_) {
    scroll->Drag(p - lastPosition_);
  }
  // Sliding off the pressed element clears the flag and sliding back restores it, without giving
  // up the press.
  if (Selectable* s = pressed_.Get()) s->pointerInside_ = HitTestUi(frame, p).selectable == s;
}

void EventSystem::Release(glm::vec2 p, const UiFrame& frame) {
  if (ScrollView* scroll = dragScroll_.Get(); scroll && dragging_) scroll->EndDrag();
  dragScroll_.Reset();
  dragging_ = false;
  // After a drag pressed_ is already empty, so the release stops here and a scroll does not end in
  // a click.
  Selectable* s = pressed_.Get();
  pressed_.Reset();
  if (!s) return;
  s->pressed_ = false;
  const bool inside = HitTestUi(frame, p).selectable == s;
  // Without hover highlighting the flag is cleared even when the release was inside, so a tapped
  // button does not stay lit.
  s->pointerInside_ = inside && highlightOnHover;
  if (inside && s->IsInteractable()) Queue(PendingKind::Click, s);
}

void EventSystem::Hover(glm::vec2 p, const UiFrame& frame) {
  Selectable* now = HitTestUi(frame, p).selectable;
  Selectable* before = hovered_.Get();
  // Only an element being left is cleared; staying on the same one keeps its flag set throughout.
  if (before && before != now) before->pointerInside_ = false;
  if (now) now->pointerInside_ = true;
  hovered_ = now;
}

void EventSystem::ApplyText(std::string_view text) {
  InputField* f = focusedField();
  if (!f) return;
  // Runs of printable text go in at once; control characters edit.
  std::size_t runStart = 0, pos = 0;
  // Inserts the printable run from runStart up to `end`; an empty run does nothing. It must be
  // called before a control character acts, or the edit would hit text typed before the run. For
  // "ab", backspace, "c", it inserts "ab", removes the "b", then inserts "c", leaving "ac".
  auto flush = [&](std::size_t end) {
    if (end > runStart) f->Insert(text.substr(runStart, end - runStart));
  };
  while (pos < text.size()) {
    const std::size_t at = pos;
    const char32_t c = utf8::Next(text, pos);
    if (c >= 0x20 && c != 0x7F) continue;
    flush(at);
    runStart = pos;
    if (c == 0x08) f->Backspace();
    if (c == 0x7F) f->DeleteForward();
    // Enter queues the pending change before ending the edit, so it comes ahead of anything that
    // ending queues. The rest of the text is dropped, so CR followed by LF submits once.
    if (c == '\r' || c == '\n') {
      if (f->valueChangedPending_) Queue(PendingKind::ValueChanged, f);
      f->valueChangedPending_ = false;
      EndEditing(true);
      return;
    }
  }
  flush(text.size());
  if (f->valueChangedPending_) Queue(PendingKind::ValueChanged, f);
  f->valueChangedPending_ = false;
}

void EventSystem::SetComposition(std::string_view utf8) {
  if (InputField* f = focusedField()) f->SetComposition(utf8);
}

// Swapping the two lists lets handlers add to pending_ without disturbing the loop over firing_,
// and both keep their capacity.
void EventSystem::Update() {
  // Handlers may queue more (a click that focuses a field); those wait for the next frame.
  firing_.swap(pending_);
  pending_.clear();
  for (const Pending& p : firing_) {
    Selectable* s = p.target.Get();
    // Checked per entry, since an earlier handler in the same pass may have destroyed or disabled
    // this target.
    if (!s || !s->isActiveAndEnabled()) continue;
    switch (p.kind) {
      case PendingKind::Click:
        // Interactability is tested again because it may have changed since the release queued the
        // click.
        if (s->IsInteractable()) s->OnClick();
        break;
      case PendingKind::ValueChanged:
        if (auto* f = dynamic_cast<InputField*>(s)) f->onValueChanged.Invoke(f->text());
        break;
      case PendingKind::Submit:
        if (auto* f = dynamic_cast<InputField*>(s)) f->onSubmit.Invoke(f->text());
        break;
      case PendingKind::EndEdit:
        if (auto* f = dynamic_cast<InputField*>(s)) f->onEndEdit.Invoke(f->text());
        break;
    }
  }
  firing_.clear();
}

}  // namespace Quillmoor
