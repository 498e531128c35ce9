// The HUD's entrance, gauges and the tutorial's close button.
#include "ui/ingame_view_controller.h"

#include <cmath>

#include "engine/storage/preference_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/ingame_manager.h"
#include "progression/preference_keys.h"
#include "progression/utilities.h"
#include "ui/view_support.h"

namespace Quillmoor {
namespace {
// Feeds the heads-up display: OnShow sets the gauges and captions for a fresh or revived attempt,
// and the setters then overwrite them as values are passed in. The immortal gauge has two setters
// that share one image, and its colour tells which of them wrote last. Closing the tutorial
// records that and starts the game.
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

void IngameViewController::OnShow() {
  if (topPanelTrans) {
    const glm::vec2 p = topPanelTrans->anchoredPosition();
    MoveElement(topPanelTrans, p, {p.x, 0.0f}, 0.5f);
  }
  if (immortalSlider) {
    immortalSlider->SetFillAmount(0.0f);
    immortalSlider->SetColor(kWhite);
  }
  const IngameManager* game = IngameManager::Instance();
  // Without a game manager the caption reads "Level: 0".
  if (levelText) levelText->SetText("Level: " + IntegerText(game ? game->CurrentLevel() : 0));
  // After a revive the time gauge and number are left as they stand, because that attempt goes on.
  if (!(game && game->IsRevived())) {
    // A fresh attempt shows its whole limit until the countdown's first step, not the last level's time.
    if (timeSlider) timeSlider->SetFillAmount(1.0f);
    if (timeText && game) timeText->SetText(IntegerText(static_cast<long long>(std::nearbyint(game->TotalTimeToComplete()))));
  }
  // The panel appears while IsShowTutorial() is false.
  SetShown(tutorialPanelTrans, !Utilities::IsShowTutorial());
}

void IngameViewController::OnClose() {
  if (topPanelTrans) topPanelTrans->SetAnchoredPosition({topPanelTrans->anchoredPosition().x, kHiddenTopY});
  gameObject().SetActive(false);
}

// Divides without a check, so totalTime must not be zero. With 30 of 60 seconds the gauge is half
// full; 12.5 seconds reads "12".
void IngameViewController::SetTimeSlider(float currentTime, float totalTime) {
  if (timeSlider) timeSlider->SetFillAmount(currentTime / totalTime);
  if (timeText) timeText->SetText(IntegerText(static_cast<long long>(std::nearbyint(currentTime))));
}

void IngameViewController::SetImmortalSlider(int currentBreak, int totalBreak) {
  if (!immortalSlider) return;
  immortalSlider->SetColor(kWhite);
  // The casts keep the fraction: 3 of 12 breaks fills 0.25, where integer division would give 0.
  immortalSlider->SetFillAmount(static_cast<float>(currentBreak) / static_cast<float>(totalBreak));
}

// The value goes straight in as the fill, so it is expected as a fraction from 0 to 1.
void IngameViewController::SetImmortalSlider(float value) {
  if (!immortalSlider) return;
  immortalSlider->SetColor(kRed);
  immortalSlider->SetFillAmount(value);
}

void IngameViewController::OnClickCloseTutorialButton() {
  PlayClickSound();
  PreferenceStore::Instance().SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
  SetShown(tutorialPanelTrans, false);
  if (IngameManager* game = IngameManager::Instance()) game->StartGame();
}

}  // namespace Quillmoor
