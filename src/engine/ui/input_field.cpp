// InputField editing. The text is kept as valid UTF-8 without control characters, so caret
// steps over whole characters can trust its bytes.
#include "engine/ui/input_field.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"

namespace Quillmoor {
namespace {

// Edits one string by byte offset and mirrors it into a Text child. Incoming text passes through
// AppendClean, which drops the control characters named here, and the editing methods then change
// text_ and move caret_ by whole characters. Each ends in Refresh, which splices in the
// uncommitted composition and pushes text, caret and placeholder state to the screen objects.
// Typed edits only raise valueChangedPending_, and Unfocus queues its events on the EventSystem,
// while SetText invokes its handler directly.
bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

// Without a current engine the time is 0, so a field can still be edited.
double Now() { return Engine::HasCurrent() ? Time::RealTime() : 0.0; }

// Appends the printable characters of `in` to `out`, at most `room` of them; returns how many.
std::size_t AppendClean(std::string& out, std::string_view in, std::size_t room) {
  std::size_t n = 0;
  // Next moves pos on, and dropped characters do not count against room: "a", a tab and "b" with
  // room for 2 gives "ab".
  for (std::size_t pos = 0; pos < in.size() && n < room;) {
    const char32_t c = utf8::Next(in, pos);
    if (IsControl(c)) continue;
    utf8::Append(out, c);
    ++n;
  }
  return n;
}

}  // namespace

Text* InputField::TextComponent() const {
  if (textComponent) return textComponent;
  const GameObject& object = gameObject();
  // Looks at direct children only. The placeholder may be a Text too, so it is passed over, or the
  // typed text would be written into it.
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    auto* t = object.GetChild(i).GetComponent<Text>();
    if (t && t != placeholder) return t;
  }
  return nullptr;
}

// By Start every designer field is set (Awake can run before the builder sets them).
void InputField::Start() { Refresh(); }

void InputField::SetText(std::string_view text) {
  std::string clean;
  const std::size_t limit = characterLimit > 0 ? static_cast<std::size_t>(characterLimit) : SIZE_MAX;
  AppendClean(clean, text, limit);
  caret_ = clean.size();
  // Any typed edit still waiting to be reported is replaced by this call, so it must not raise a
  // second event later.
  valueChangedPending_ = false;
  // Compared after filtering and cutting, so text that differs only in dropped characters raises
  // no event. The caret may still have moved, hence the refresh.
  if (clean == text_) {
    Refresh();
    return;
  }
  text_ = std::move(clean);
  Refresh();
  onValueChanged.Invoke(text_);
}

std::size_t InputField::Insert(std::string_view utf8) {
  const std::size_t have = utf8::Length(text_);
  const std::size_t limit = characterLimit > 0 ? static_cast<std::size_t>(characterLimit) : SIZE_MAX;
  // The text can already exceed a limit that was lowered later; without this check the unsigned
  // limit - have would wrap to a huge number.
  if (have >= limit) return 0;
  std::string piece;
  const std::size_t n = AppendClean(piece, utf8, limit - have);
  if (n == 0) return 0;
  caret_ = std::min(caret_, text_.size());
  text_.insert(caret_, piece);
  caret_ += piece.size();
  valueChangedPending_ = true;
  // Refresh passes this time on as the start of the caret's blink, so each edit restarts it.
  focusTime_ = Now();
  Refresh();
  return n;
}

void InputField::Backspace() {
  caret_ = std::min(caret_, text_.size());
  if (caret_ == 0) return;
  const std::size_t start = utf8::PreviousBoundary(text_, caret_);
  text_.erase(start, caret_ - start);
  caret_ = start;
  valueChangedPending_ = true;
  focusTime_ = Now();
  Refresh();
}

void InputField::DeleteForward() {
  caret_ = std::min(caret_, text_.size());
  if (caret_ >= text_.size()) return;
  std::size_t end = caret_;
  // Called only to move end past one whole character; the character itself is not needed.
  utf8::Next(text_, end);
  text_.erase(caret_, end - caret_);
  valueChangedPending_ = true;
  focusTime_ = Now();
  Refresh();
}

void InputField::MoveCaret(int characters) {
  caret_ = std::min(caret_, text_.size());
  for (; characters < 0 && caret_ > 0; ++characters) caret_ = utf8::PreviousBoundary(text_, caret_);
  for (; characters > 0 && caret_ < text_.size(); --characters) utf8::Next(text_, caret_);
  focusTime_ = Now();
  Refresh();
}

void InputField::SetComposition(std::string_view utf8) {
  composition_.clear();
  AppendClean(composition_, utf8, SIZE_MAX);
  Refresh();
}

void InputField::OnPress(glm::vec2 screen) {
  Focus();
  // The caret goes to the character boundary nearest the press, in the text as last drawn.
  Text* t = TextComponent();
  const auto* rt = t ? t->GetComponent<RectTransform>() : nullptr;
  // The last layout may include composition text, whose byte offsets do not fit text_, so a press
  // during composition puts the caret at the end, as does a missing layout.
  if (t && rt && rt->laidOut() && rt->localToScreen().Invertible() && !t->lastLayout().lines.empty() &&
      composition_.empty()) {
    const glm::vec2 local = rt->localToScreen().Inverse(screen);
    const UiRect& r = rt->rect();
    // From the rectangle's own space (y up) to the layout's (from the top left, y down), adding
    // the part scrolled away: local x -40 with min.x -100 and scroll 30 gives 90.
    const glm::vec2 at(local.x - r.min.x + t->scrollX(), r.max.y - local.y);
    caret_ = std::min<std::size_t>(t->lastLayout().ByteAt(at), text_.size());
  } else {
    caret_ = text_.size();
  }
  Refresh();
}

void InputField::ActivateInputField() {
  if (EventSystem* es = EventSystem::current()) {
    es->FocusField(this);
  } else {
    Focus();
  }
  caret_ = text_.size();
  Refresh();
}

void InputField::Focus() {
  focused_ = true;
  focusTime_ = Now();
  Refresh();
}

void InputField::Unfocus(bool submitted) {
  // A field that is not focused queues nothing, so a repeated call cannot report the end of an
  // edit twice.
  if (!focused_) return;
  focused_ = false;
  composition_.clear();
  Refresh();
  if (EventSystem* es = EventSystem::current()) {
    // Submit is queued ahead of EndEdit.
    if (submitted) es->Queue(EventSystem::PendingKind::Submit, this);
    es->Queue(EventSystem::PendingKind::EndEdit, this);
  }
}

void InputField::OnDisable() {
  // Editing just stops; no events fire from a field that is going away.
  focused_ = false;
  pressed_ = false;
  pointerInside_ = false;
  composition_.clear();
  Refresh();
}

void InputField::Refresh() {
  caret_ = std::min(caret_, text_.size());
  shown_ = text_;
  // With text "abc", caret 1 and composition "xy", shown_ becomes "axybc" and the caret is drawn
  // at byte 3, while caret_ stays 1 because text_ has not changed.
  shown_.insert(caret_, composition_);
  if (Text* t = TextComponent()) {
    t->SetText(shown_);
    t->followCaret = true;
    Text::Caret c;
    c.visible = focused_;
    c.byte = static_cast<std::uint32_t>(caret_ + composition_.size());
    c.color = caretColor;
    c.width = caretWidth;
    c.blinkStart = focusTime_;
    c.blinkRate = caretBlinkRate;
    t->SetCaret(c);
  }
  // Tests shown_ rather than text_, so the placeholder also gives way to composition text.
  if (placeholder) placeholder->SetEnabled(shown_.empty());
}

}  // namespace Quillmoor
