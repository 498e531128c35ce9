// Layout of the HUD's play feedback: the immortal tint over the whole picture (made first, so it
// lies under the panels), the combo at the left under the top panel, the depth bar down the right edge and
// "TIME'S UP" across the middle. Relies on the view style.
#include "layouts/play_feedback_layout.h"

#include "engine/ui/icons.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "layouts/view_style.h"
#include "ui/ingame_view_controller.h"
#include "ui/play_feedback_view.h"

namespace Quillmoor {

using namespace ViewPalette;

Image& AddImmortalTint(GameObject& root) {
  Image& tint = AddImage(root, "ImmortalTint", UiPlace::Fill(), {1.0f, 0.45f, 0.1f, 0.16f});
  tint.raycastTarget = false;
  tint.gameObject().SetActive(false);
  return tint;
}

void AddPlayFeedback(GameObject& root, IngameViewController& view, Image& tint) {
  auto& feedback = root.AddComponent<PlayFeedbackView>();
  feedback.immortalTint = &tint;
  feedback.timeText = view.timeText;
  if (GameObject* ring = root.FindChild("Ring")) feedback.timeRing = ring->GetComponent<Image>();
  feedback.timeColor = kGreen;
  feedback.warningColor = kRed;

  // Off the centre column, where the ball rises to the top of its bounce.
  Text& combo = AddCaption(root, "ComboText", Pinned({0.0f, 1.0f}, {40.0f, -380.0f}, {320.0f, 150.0f}), "x2", 110.0f, kGold,
                           TextAnchor::MiddleLeft);
  combo.gameObject().SetActive(false);
  feedback.comboText = &combo;

  // Fills downward as the ball comes down the tower; a ball icon marks the foot.
  Image& track = AddImage(root, "ProgressSlider", Pinned({1.0f, 1.0f}, {-36.0f, -420.0f}, {34.0f, 860.0f}),
                          {0.0f, 0.0f, 0.0f, 0.45f}, ImageShape::RoundedRect);
  track.cornerRadius = 17.0f;
  track.raycastTarget = false;
  Image& depth = AddImage(track.gameObject(), "Fill", UiPlace::Fill({6.0f, 6.0f, 6.0f, 6.0f}), kGold, ImageShape::RoundedRect);
  depth.cornerRadius = 11.0f;
  depth.fillMethod = UiFillMethod::Vertical;
  depth.fillOrigin = UiFillOrigin::Top;
  depth.raycastTarget = false;
  depth.SetFillAmount(0.0f);
  AddIcon(track.gameObject(), "Foot", Pinned({0.5f, 0.0f}, {0.0f, -40.0f}, {50.0f, 50.0f}), Icon::Ball, kGold);
  feedback.progressSlider = &depth;

  Text& timesUp = AddCaption(root, "TimesUpText", UiPlace::At({0.0f, 240.0f}, {1040.0f, 230.0f}), "TIME'S UP", 150.0f, kRed);
  timesUp.gameObject().SetActive(false);
  feedback.timesUpText = &timesUp;
}

}  // namespace Quillmoor
