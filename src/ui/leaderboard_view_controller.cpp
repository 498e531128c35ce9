// Leaderboard view: the panels, the name check and the rows. Relies on the leaderboard client on
// the service holder (its answers come some frames later), the preference store, TextPattern.
#include "ui/leaderboard_view_controller.h"

#include <array>
#include <utility>

#include "engine/core/time.h"
#include "engine/core/weak.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"
#include "gameplay/service_access.h"
#include "platform/regex/text_pattern.h"
#include "progression/preference_keys.h"
#include "services/leaderboard_manager.h"
#include "ui/view_manager.h"
#include "ui/view_support.h"

namespace Quillmoor {
namespace {
// Takes the player from choosing a name to a filled board. A confirmed name passes a local check,
// a connection check and a taken check before it is saved; then the board is read and a routine
// fills pooled rows one by one. Answers arrive through callbacks that hold only a weak reference
// to the view and must look everything up again. The saved name links the parts: OnShow uses it to
// pick the panel, and the row routine uses it to find the player's own row.
constexpr std::string_view kUsernamePattern = "^[A-z][A-z|\\.|\\s]+$";
constexpr float kRowInterval = 0.05f;

const std::array<glm::vec4, 5> kRankColors = {{
    {1.0f, 0.0f, 0.0f, 1.0f},
    {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f},
    {0.0f, 0.0f, 1.0f, 1.0f},
    {0.0f, 1.0f, 0.0f, 1.0f},
    {1.0f, 0.0f, 1.0f, 1.0f},
}};

// Faces under the rank colours: dark for the four bright ones, pale for the blue, each 4.5:1 or more.
const std::array<glm::vec4, 5> kRankBackgrounds = {{
    {0.06f, 0.02f, 0.04f, 1.0f},
    {0.09f, 0.08f, 0.03f, 1.0f},
    {0.86f, 0.90f, 1.0f, 1.0f},
    {0.03f, 0.08f, 0.05f, 1.0f},
    {0.08f, 0.03f, 0.09f, 1.0f},
}};

// The pattern is built on the first call and then reused for later checks.
const TextPattern& UsernamePattern() {
  static const TextPattern pattern(kUsernamePattern);
  return pattern;
}

// White space as the pattern's \s takes it with Unicode properties.
bool IsUnicodeSpace(char32_t c) {
  // The range stops at 0x200A, so a zero-width space (0x200B) does not count as white space and is
  // not trimmed.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string SavedUsername() {
  return PreferenceStore::Instance().GetString(PreferenceKeys::PPK_SAVED_USER_NAME, "");
}
}  // namespace

// Writes everything a reused row needs. Rank 3 takes index 2 of both tables, blue text on the pale
// face; rank 6 gets the plain face and its text colour is not touched. The own-row mark is cleared
// here, so MarkOwnRow has to be called after this.
void LeaderboardItemController::OnSetup(int indexRank, const LeaderboardParams& data) {
  transform().SetLocalScale(glm::vec3(1.0f));
  if (usernameText) usernameText->SetText("#" + IntegerText(indexRank) + ". " + data.Username());
  if (levelText) levelText->SetText("Level: " + IntegerText(data.Level()));
  if (indexRank >= 1 && indexRank <= static_cast<int>(kRankColors.size())) {
    const glm::vec4& color = kRankColors[static_cast<std::size_t>(indexRank - 1)];
    if (usernameText) usernameText->SetColor(color);
    if (levelText) levelText->SetColor(color);
    if (background) background->SetColor(kRankBackgrounds[static_cast<std::size_t>(indexRank - 1)]);
  } else if (background) {
    background->SetColor(plainBackground);
  }
  MarkOwnRow(false);
}

void LeaderboardItemController::MarkOwnRow(bool own) {
  SetShown(ownRowMark, own);
}

bool LeaderboardViewController::IsAcceptableUsername(std::string_view typed) {
  // Counts bytes, not characters, so letters that take several bytes in UTF-8 reach the limit
  // sooner.
  if (typed.size() > static_cast<std::size_t>(kMaxUsernameBytes)) return false;
  for (const char ch : typed) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control bytes in the
    // test below; the cast prevents that.
    const auto byte = static_cast<unsigned char>(ch);
    // A "|" would split the board's "name|level" line; control bytes would break it into lines.
    if (byte == '|' || byte < 0x20 || byte == 0x7F) return false;
  }
  // The pattern needs at least two characters, so an empty text or a single letter is refused. Its
  // second character class also lists the bar, which is why the loop has to refuse that first.
  return UsernamePattern().MatchesWhole(typed);
}

std::string LeaderboardViewController::TrimUsername(std::string_view typed) {
  // begin at the text's size means nothing found yet. For "  Al B " begin becomes 2 and end 6,
  // giving "Al B"; the inner space stays. For blanks only, begin stays past end and the result is
  // empty.
  std::size_t begin = typed.size(), end = 0;
  for (std::size_t pos = 0; pos < typed.size();) {
    const std::size_t at = pos;
    if (!IsUnicodeSpace(utf8::Next(typed, pos))) {
      if (begin == typed.size()) begin = at;
      end = pos;
    }
  }
  return begin < end ? std::string(typed.substr(begin, end - begin)) : std::string();
}

std::string LeaderboardViewController::LimitUsernameBytes(std::string_view text) {
  if (text.size() <= static_cast<std::size_t>(kMaxUsernameBytes)) return std::string(text);
  std::size_t keep = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    utf8::Next(text, pos);
    // keep moves only past whole characters that fit. With 63 one-byte letters and then a two-byte
    // one, pos jumps to 65 and the cut stays at 63.
    if (pos > static_cast<std::size_t>(kMaxUsernameBytes)) break;
    keep = pos;
  }
  return std::string(text.substr(0, keep));
}

// Hides all three panels first, so one left from an earlier showing cannot stay up beside the new
// one. With a saved name they stay hidden until the connection answer picks one; without a name or
// a leaderboard client the name panel shows at once.
void LeaderboardViewController::OnShow() {
  if (fadeGroup) FadeInGroup(fadeGroup, 0.75f, 0.0f);
  SetShown(servicesUnavailablePanelTrans, false);
  SetShown(setUsernamePanelTrans, false);
  SetShown(leaderboardPanelTrans, false);
  LeaderboardManager* board = Services::Leaderboard();
  if (board && board->IsSetUsername()) {
    if (localUsernameText) localUsernameText->SetText("#. " + SavedUsername());
    // The answer may come after this view is gone; the weak reference then gives null and the
    // callback stops.
    Weak<LeaderboardViewController> self(this);
    board->CheckConnectedToLeaderboardServices([self](bool connected) {
      LeaderboardViewController* view = self.Get();
      if (!view) return;
      SetShown(connected ? view->leaderboardPanelTrans : view->servicesUnavailablePanelTrans, true);
      if (connected) view->ReadBoard();
    });
    return;
  }
  SetShown(setUsernamePanelTrans, true);
  SetShown(usernameErrorText, false);
  if (localUsernameText) localUsernameText->SetText("");
}

void LeaderboardViewController::OnClose() {
  // GetLeaderboardItemController hands out the first inactive row, so hiding them all makes the
  // next list start again at the first row with rank 1.
  for (LeaderboardItemController* row : listLeaderboardItemController) SetShown(row, false);
  if (fadeGroup) fadeGroup->SetAlpha(0.0f);
  gameObject().SetActive(false);
}

void LeaderboardViewController::ShowError(const char* message) {
  if (!usernameErrorText) return;
  usernameErrorText->SetText(message);
  SetShown(usernameErrorText, true);
}

void LeaderboardViewController::ReadBoard() {
  LeaderboardManager* board = Services::Leaderboard();
  if (!board) return;
  Weak<LeaderboardViewController> self(this);
  board->GetPlayerLeaderboardData([self](std::vector<LeaderboardParams> list) {
    LeaderboardViewController* view = self.Get();
    // Rows are built only for a view on screen; a list for a closed view is dropped.
    if (!view || !view->gameObject().activeInHierarchy()) return;
    // The routine takes the list by value, so moving it in keeps the data alive across its waits
    // after this callback has returned.
    view->StartRoutine(view->CRCreateLeaderboardItems(std::move(list)));
  });
}

// Runs in stages: the local pattern check answers at once, then the connection check and the name
// check each answer through a callback. Nothing is saved until the last one succeeds.
void LeaderboardViewController::OnClickConfirmButton() {
  PlayClickSound();
  SetShown(usernameErrorText, false);
  // Without an input field the text is empty, which the check below refuses.
  const std::string typed = usernameInputField ? usernameInputField->text() : std::string();
  if (!IsAcceptableUsername(typed)) {
    ShowError(kPatternRefused);
    return;
  }
  LeaderboardManager* board = Services::Leaderboard();
  if (!board) return;
  Weak<LeaderboardViewController> self(this);
  // The typed text is captured by copy, because this function has returned by the time the answer
  // comes.
  board->CheckConnectedToLeaderboardServices([self, typed](bool connected) {
    LeaderboardViewController* view = self.Get();
    LeaderboardManager* client = Services::Leaderboard();
    if (!view || !client) return;
    if (!connected) {
      SetShown(view->servicesUnavailablePanelTrans, true);
      SetShown(view->setUsernamePanelTrans, false);
      SetShown(view->leaderboardPanelTrans, false);
      return;
    }
    // Trimmed only after the pattern has seen the raw text: "Al " passes and becomes "Al", while "
    // Al" was already refused for its leading space.
    std::string trimmed = TrimUsername(typed);
    if (view->usernameInputField) view->usernameInputField->SetText(trimmed);
    // The name saved is the one checked, whatever the field holds by the time the answer comes.
    client->CheckUsername(trimmed, [self, trimmed](NameCheck found) {
      LeaderboardViewController* v = self.Get();
      LeaderboardManager* c = Services::Leaderboard();
      if (!v || !c) return;
      // The typed name stays in the field either way, ready for another try.
      if (found == NameCheck::kBoardUnreadable) {
        v->ShowError(kBoardUnreachable);
        return;
      }
      if (found == NameCheck::kTaken) {
        v->ShowError(kNameTaken);
        return;
      }
      SetShown(v->usernameErrorText, false);
      SetShown(v->setUsernamePanelTrans, false);
      SetShown(v->leaderboardPanelTrans, true);
      // Saved before the two calls below: SetPlayerLeaderboardData is given no name, and the row
      // routine compares rows with the saved one.
      PreferenceStore::Instance().SetString(PreferenceKeys::PPK_SAVED_USER_NAME, trimmed);
      // Stands in until the player's row turns up in the list and replaces it with the real rank.
      if (v->localUsernameText) v->localUsernameText->SetText("N/A. " + trimmed);
      c->SetPlayerLeaderboardData();
      v->ReadBoard();
    });
  });
}

void LeaderboardViewController::OnClickCloseButton() {
  PlayClickSound();
  if (ViewManager* views = ViewManager::Instance()) views->OnShowView(ViewType::HOME_VIEW);
}

// Reuses the first inactive row and makes a new one only when all are in use. The row comes back
// inactive, so the caller must activate it before asking again or it would get the same one.
// Returns null without a template, or when the copy has no row component.
LeaderboardItemController* LeaderboardViewController::GetLeaderboardItemController() {
  for (LeaderboardItemController* row : listLeaderboardItemController) {
    if (!row->gameObject().activeSelf()) return row;
  }
  if (!leaderboardItemTemplate) return nullptr;
  GameObject* copy = leaderboardItemTemplate->Instantiate(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                                          contentTrans ? &contentTrans->gameObject() : &gameObject());
  LeaderboardItemController* row = copy ? copy->GetComponent<LeaderboardItemController>() : nullptr;
  if (!row) return nullptr;
  copy->SetActive(false);
  listLeaderboardItemController.push_back(row);
  return row;
}

Routine LeaderboardViewController::CRCreateLeaderboardItems(std::vector<LeaderboardParams> listPlayerData) {
  // Read once, so all rows of this run are compared with the same name.
  const std::string saved = SavedUsername();
  for (std::size_t i = 0; i < listPlayerData.size(); ++i) {
    LeaderboardItemController* row = GetLeaderboardItemController();
    // Without a row the rest of the list is given up, and the rows already shown stay.
    if (!row) co_return;
    const int rank = static_cast<int>(i) + 1;
    // Rows are made under the content in pool order, and row k always takes rank k + 1, so the
    // list reads in rank order.
    row->gameObject().SetActive(true);
    row->OnSetup(rank, listPlayerData[i]);
    const bool own = listPlayerData[i].Username() == saved;
    row->MarkOwnRow(own);
    // A player who is not in the list keeps the line set earlier, "#. Name" or "N/A. Name".
    if (own && localUsernameText) {
      localUsernameText->SetText("#" + IntegerText(rank) + ". " + listPlayerData[i].Username());
    }
    // Spreads the work over time: with 20 players the last row appears after about 0.95 s.
    co_await Seconds{kRowInterval};
  }
}

}  // namespace Quillmoor
