// LeaderboardViewController: the LEADERBOARD_VIEW: choosing a leaderboard name once, then the best
// players with their levels (the top five in colour) and the player's own rank; a panel for when
// the service cannot be reached. LeaderboardItemController is one row. Relies on the leaderboard
// client, the preference store and sound.
#pragma once

#include <vector>

#include "engine/core/prefab.h"
#include "ui/base_view_controller.h"

namespace Quillmoor {

class CanvasGroup;
class InputField;
class Text;

class LeaderboardItemController : public Component {
 public:
  // Designer data.
  Text* usernameText = nullptr;
  Text* levelText = nullptr;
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

  const char* ControllerName() const override { return "LeaderboardViewController"; }
  // TODO(leaderboard view): the panels, the name check and the rows; for now the view fades in
  // with every panel hidden.
  void OnShow() override;
  void OnClose() override;

  // Run-time: the rows made so far (never destroyed).
  std::vector<LeaderboardItemController*> listLeaderboardItemController;
};

}  // namespace Quillmoor
