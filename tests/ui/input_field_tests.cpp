// Input field editing: focus on press, typed multi-byte characters and backspace over whole
// characters, the character limit, code setting the text, placeholder, submit and end of edit.
#include "engine/ui/event_system.h"
#include "engine/ui/utf8.h"
#include "ui_fixture.h"

namespace Quillmoor::testing {
namespace {

class InputFieldTest : public UiTest {
 protected:
  InputFieldTest() {
    field = &AddInputField(root(), "Name", UiPlace::At({0, 200}, {600, 100}), "Your name");
    field->onValueChanged.Subscribe([this](const std::string& s) { changes.push_back(s); });
    field->onSubmit.Subscribe([this](const std::string& s) { submits.push_back(s); });
    field->onEndEdit.Subscribe([this](const std::string& s) { ends.push_back(s); });
    Frames();
  }
  Text& shown() { return *field->TextComponent(); }
  void Focus() { Tap(CenterOf(*field)); }

  InputField* field = nullptr;
  std::vector<std::string> changes, submits, ends;
};

TEST_F(InputFieldTest, TypingNeedsFocusAndAPressGivesIt) {
  Type("abc");
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(EventSystem::current()->WantsTextInput());
  Focus();
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(EventSystem::current()->WantsTextInput());
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), &field->gameObject());
  Type("abc");
  EXPECT_EQ(field->text(), "abc");
  EXPECT_EQ(shown().text(), "abc");
  EXPECT_EQ(changes, std::vector<std::string>{"abc"});  // one event per frame of typing
}

TEST_F(InputFieldTest, MultiByteCharactersAreTypedAndDeletedWhole) {
  Focus();
  Type("Zoë 日本😀");
  EXPECT_EQ(field->text(), "Zoë 日本😀");
  EXPECT_EQ(utf8::Length(field->text()), 7u);
  Type("\b");
  EXPECT_EQ(field->text(), "Zoë 日本");  // the 4-byte emoji went in one step
  Type("\b\b\b");
  EXPECT_EQ(field->text(), "Zoë");
  Type("\b\b\b\b\b");  // more backspaces than characters
  EXPECT_EQ(field->text(), "");
  // Bad UTF-8 and control characters never get in.
  Type(std::string("a\xff\x01") + "b");
  EXPECT_EQ(field->text(), "a\xEF\xBF\xBD" "b");
}

TEST_F(InputFieldTest, CharacterLimitCountsCharactersNotBytes) {
  field->characterLimit = 5;
  Focus();
  Type("ab");
  Type("ééééé");
  EXPECT_EQ(field->text(), "abééé");
  Type("x");
  EXPECT_EQ(field->text(), "abééé");
  Type("\b");
  Type("日本");
  EXPECT_EQ(field->text(), "abéé日");
  // Code is held to the limit too.
  field->SetText("abcdefgh");
  EXPECT_EQ(field->text(), "abcde");
}

TEST_F(InputFieldTest, CodeSetsTheTextAndTheCaretFollows) {
  field->SetText("Ann Lee");
  EXPECT_EQ(field->text(), "Ann Lee");
  EXPECT_EQ(changes.back(), "Ann Lee");  // at once, not queued
  EXPECT_EQ(shown().text(), "Ann Lee");
  EXPECT_EQ(field->caretPosition(), 7u);
  field->SetText("Ann Lee");  // unchanged: no event
  EXPECT_EQ(changes.size(), 1u);
  field->SetText("two\nlines");
  EXPECT_EQ(field->text(), "twolines");
  // Typing after code continues at the caret.
  field->ActivateInputField();
  Type("!");
  EXPECT_EQ(field->text(), "twolines!");
  // Caret moves and edits in the middle.
  field->MoveCaret(-4);
  Type("_");
  EXPECT_EQ(field->text(), "twoli_nes!");
  Type("\x7f");  // delete forward
  EXPECT_EQ(field->text(), "twoli_es!");
}

TEST_F(InputFieldTest, PlaceholderShowsOnlyWhileEmpty) {
  Frames();
  const UiRect box = field->GetComponent<RectTransform>()->ScreenBounds();
  Draw();
  const int hint = PixelsNear(picture, box, {0.55f, 0.57f, 0.62f, 1}, 40);
  EXPECT_GT(hint, 50);
  EXPECT_TRUE(field->placeholder->enabled());
  field->SetText("Al");
  EXPECT_FALSE(field->placeholder->enabled());
  Draw();
  // Only anti-aliased edges of the dark text come near the placeholder's grey now.
  EXPECT_LT(PixelsNear(picture, box, {0.55f, 0.57f, 0.62f, 1}, 40), hint / 4);
  EXPECT_GT(PixelsNear(picture, box, {0.1f, 0.1f, 0.14f, 1}, 40), 50);
  field->SetText("");
  EXPECT_TRUE(field->placeholder->enabled());
  // Input-method text counts as content while it is composed.
  Focus();
  EventSystem::current()->SetComposition("にほ");
  EXPECT_EQ(shown().text(), "にほ");
  EXPECT_FALSE(field->placeholder->enabled());
  EXPECT_EQ(field->text(), "");
  Type("日本");  // the input method commits
  EventSystem::current()->SetComposition("");
  EXPECT_EQ(field->text(), "日本");
  EXPECT_EQ(shown().text(), "日本");
}

TEST_F(InputFieldTest, EnterSubmitsAndAPressElsewhereEndsEditing) {
  Focus();
  Type("Al\n");
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(submits, std::vector<std::string>{"Al"});
  EXPECT_EQ(ends, std::vector<std::string>{"Al"});
  Type("x");  // no longer focused
  EXPECT_EQ(field->text(), "Al");

  Focus();
  Type("i");
  Tap({20, 900});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends.back(), "Ali");
  EXPECT_EQ(submits.size(), 1u);
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
}

TEST_F(InputFieldTest, CaretIsDrawnWhileFocusedAndGoesWherePressed) {
  field->SetText("WWWW");
  field->caretBlinkRate = 0.0f;  // steady, so the picture does not depend on the clock
  Frames();
  Draw();
  const std::size_t unfocused = shapes.quads.size();
  Focus();
  Draw();
  EXPECT_EQ(shapes.quads.size(), unfocused + 1);  // the caret bar
  const UiQuad& caret = shapes.quads.back();
  EXPECT_EQ(caret.kind, UiShapeKind::Rect);
  // A press at the field's left edge puts the caret before the first character.
  const UiRect box = field->GetComponent<RectTransform>()->ScreenBounds();
  Tap({box.min.x + 14, box.center().y});
  EXPECT_EQ(field->caretPosition(), 0u);
  Type("a");
  EXPECT_EQ(field->text(), "aWWWW");
}

TEST_F(InputFieldTest, LongTextSlidesInsideTheFieldToKeepTheCaretInView) {
  field->caretBlinkRate = 0.0f;
  Focus();
  Type("The quick brown fox jumps over the lazy dog");
  const UiRect box = field->GetComponent<RectTransform>()->ScreenBounds();
  Draw();
  // Nothing drawn outside the field (the text is far wider than it).
  EXPECT_EQ(InkIn(picture, {{0, box.min.y}, {box.min.x - 1, box.max.y}}), 0);
  EXPECT_EQ(InkIn(picture, {{box.max.x + 1, box.min.y}, {540, box.max.y}}), 0);
  // The caret (the last quad) is inside the field, at its right end.
  const UiQuad& caret = shapes.quads.back();
  EXPECT_GT(caret.origin.x, box.center().x);
  EXPECT_LT(caret.origin.x, box.max.x);
  EXPECT_GT(shown().scrollX(), 0.0f);
  // A press near the left edge lands inside the text, not at its hidden start.
  Tap({box.min.x + 20, box.center().y});
  EXPECT_GT(field->caretPosition(), 10u);
  // Back to a short text: nothing stays slid away.
  field->SetText("Al");
  Draw();
  EXPECT_EQ(shown().scrollX(), 0.0f);
}

}  // namespace
}  // namespace Quillmoor::testing
