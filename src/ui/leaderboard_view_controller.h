// LeaderboardViewController: the LEADERBOARD_VIEW: choosing a leaderboard name once, then the best
// players with their levels (the top five in colour) and the player's own rank; a panel for when
// the service cannot be reached. LeaderboardItemController is one row. Relies on the leaderboard
// client, the preference store, the platform's regular expressions and sound.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/prefab.h"
#include "services/leaderboard_params.h"
#include "ui/base_view_controller.h"

namespace Quillmoor {

class CanvasGroup;
class Image;
class InputField;
class Text;

class LeaderboardItemController : public Component {
 public:
  // Designer data.
  Text* usernameText = nullptr;
  Text* levelText = nullptr;
  // The row's face: ranks 1 to 5 get one on which their colour reads, later ranks `plainBackground`.
  Image* background = nullptr;
  glm::vec4 plainBackground{1.0f};
  // Shown on the player's own row.
  RectTransform* ownRowMark = nullptr;

  // "#3. Name" and "Level: 12"; ranks 1 to 5 colour both texts, later ranks keep the template's.
  void OnSetup(int indexRank, const LeaderboardParams& data);
  void MarkOwnRow(bool own);
};

class LeaderboardViewController : public BaseViewController {
 public:
  // Designer data.
  CanvasGroup* fadeGroup = nullptr;
  RectTransform* servicesUnavailablePanelTrans = nullptr;
  RectTransform* setUsernamePanelTrans = nullptr;
  RectTransform* leaderboardPanelTrans = nullptr;
  RectTransform* contentTrans = nullptr;
  InputField* usernameInputField = nullptr;
  Text* localUsernameText = nullptr;
  Text* usernameErrorText = nullptr;
  const Prefab* leaderboardItemTemplate = nullptr;  // a row; not owned

  static constexpr const char* kPatternRefused = "Please Choose A Different Username !";
  static constexpr const char* kNameTaken = "The Username Already Exists !";
  // The name check could not read the board: the name may well be free.
  static constexpr const char* kBoardUnreachable = "The Leaderboard Cannot Be Reached, Try Again !";
  // The service's limit on a name; the field never holds more.
  static constexpr int kMaxUsernameBytes = 64;

  const char* ControllerName() const override { return "LeaderboardViewController"; }
  // With a name saved: the connection check, then the board or the unavailable panel. Without
  // one: the name panel.
  void OnShow() override;
  void OnClose() override;

  // Checks the typed name (pattern, then the service, then whether it is taken); an accepted name
  // is saved trimmed, sent with the saved level, and the board read.
  void OnClickConfirmButton();
  void OnClickCloseButton();

  // A free row of the pool, or a new hidden copy of the template appended to it.
  LeaderboardItemController* GetLeaderboardItemController();
  // One row every 0.05 s, in list order; the own line follows the player's row.
  Routine CRCreateLeaderboardItems(std::vector<LeaderboardParams> listPlayerData);

  // The name pattern on the text exactly as typed, plus what the board's line format cannot carry
  // (a vertical bar, control bytes) and what the service refuses (more than 64 bytes).
  static bool IsAcceptableUsername(std::string_view typed);
  // The text without white space (as the pattern's \s counts it) at either end.
  static std::string TrimUsername(std::string_view typed);
  // Cut to at most kMaxUsernameBytes on a character boundary.
  static std::string LimitUsernameBytes(std::string_view text);

  // Run-time: the rows made so far (never destroyed).
  std::vector<LeaderboardItemController*> listLeaderboardItemController;

 private:
  void ShowError(const char* message);
  void ReadBoard();
};

}  // namespace Quillmoor
