// Layouts of the views shown during play: the HUD (level, time gauge with its seconds, immortal
// gauge, and the first-time tutorial card with a drawn hand) and the revive offer (a ring that
// drains around the seconds left, the revive and decline buttons). Relies on the view style.
#include "engine/ui/canvas_group.h"
#include "layouts/play_feedback_layout.h"
#include "layouts/view_layouts.h"
#include "layouts/view_style.h"
#include "ui/ingame_view_controller.h"
#include "ui/revive_view_controller.h"

namespace Quillmoor {
namespace {
using namespace ViewPalette;

// One rule of the game: a gold key word over a short white line.
void AddTutorialLine(GameObject& card, const char* name, float y, const char* strong, const char* rest) {
  AddCaption(card, std::string(name) + "Key", UiPlace::At({0.0f, y + 34.0f}, {800.0f, 70.0f}), strong, 56.0f, kGold);
  AddText(card, name, UiPlace::At({0.0f, y - 30.0f}, {800.0f, 60.0f}), rest, 44.0f, kWhite);
}
}  // namespace

void BuildIngameView(GameObject& root) {
  SetUpViewRoot(root);
  auto& view = root.AddComponent<IngameViewController>();
  view.viewType = ViewType::INGAME_VIEW;
  Image& tint = AddImmortalTint(root);

  RectTransform& top = AddElement(root, "TopPanel", TopStrip(330.0f));
  view.topPanelTrans = &top;
  GameObject& panel = top.gameObject();
  view.levelText = &AddCaption(panel, "LevelText", Pinned({0.5f, 1.0f}, {0.0f, -40.0f}, {800.0f, 96.0f}), "Level: 1", 76.0f);
  view.levelText->wrap = false;  // the level number grows: smaller, never on two lines

  // Remaining time: the seconds in a badge, the gauge beside it.
  Image& badge = AddImage(panel, "TimeBadge", Pinned({0.5f, 1.0f}, {-410.0f, -150.0f}, {132.0f, 132.0f}), kInk,
                          ImageShape::Ellipse);
  badge.raycastTarget = false;
  Image& ring = AddImage(badge.gameObject(), "Ring", UiPlace::Fill(), kGreen, ImageShape::Ellipse);
  ring.outlineWidth = 8.0f;
  ring.raycastTarget = false;
  view.timeText = &AddCaption(badge.gameObject(), "TimeText", UiPlace::Fill(), "0", 56.0f);
  view.timeSlider = &AddGauge(panel, "TimeSlider", Pinned({0.5f, 1.0f}, {70.0f, -186.0f}, {760.0f, 60.0f}), kGreen);

  // Immortal gauge: fills white with breaks in a row, runs down red while immortal.
  AddIcon(panel, "ImmortalIcon", Pinned({0.5f, 1.0f}, {-280.0f, -262.0f}, {52.0f, 52.0f}), Icon::Star, kGold);
  view.immortalSlider = &AddGauge(panel, "ImmortalSlider", Pinned({0.5f, 1.0f}, {70.0f, -270.0f}, {560.0f, 36.0f}), kWhite);
  AddPlayFeedback(root, view, tint);

  // Tutorial: a card over a dimmed screen; play waits until it is closed.
  Image& dim = AddBackdrop(root, "TutorialPanel", kDim);
  view.tutorialPanelTrans = dim.GetComponent<RectTransform>();
  GameObject& card = AddCard(dim.gameObject(), "TutorialCard", UiPlace::At({0.0f, -70.0f}, {900.0f, 1280.0f})).gameObject();
  AddCaption(card, "TutorialTitle", UiPlace::At({0.0f, 540.0f}, {800.0f, 110.0f}), "HOW TO PLAY", 84.0f, kGold);
  // A finger pressing the screen, with rings showing the press.
  Image& pressRing = AddImage(card, "PressRing", UiPlace::At({-14.0f, 380.0f}, {150.0f, 150.0f}), {1.0f, 1.0f, 1.0f, 0.55f},
                              ImageShape::Ellipse);
  pressRing.outlineWidth = 10.0f;
  pressRing.raycastTarget = false;
  Image& pressDot = AddImage(card, "PressDot", UiPlace::At({-14.0f, 380.0f}, {60.0f, 60.0f}), {1.0f, 1.0f, 1.0f, 0.8f},
                             ImageShape::Ellipse);
  pressDot.raycastTarget = false;
  AddIcon(card, "Hand", UiPlace::At({40.0f, 260.0f}, {280.0f, 280.0f}), Icon::Hand, kWhite);
  AddTutorialLine(card, "HoldLine", 60.0f, "HOLD", "to smash down through the rings");
  AddTutorialLine(card, "ReleaseLine", -90.0f, "RELEASE", "to bounce back up");
  AddTutorialLine(card, "DangerLine", -240.0f, "AVOID", "the dark parts: they break the ball");
  // Room for two lines: the goal wraps at this width.
  Text& goal = AddText(card, "GoalLine", UiPlace::At({0.0f, -375.0f}, {800.0f, 110.0f}),
                       "Reach the bottom before the time runs out!", 40.0f, kMuted);
  goal.fontStyle = FontStyle::Bold;
  Button& close = AddPillButton(card, "CloseTutorialButton", UiPlace::At({0.0f, -530.0f}, {520.0f, 170.0f}), kGreen, "GOT IT",
                                72.0f);
  close.onClick.Subscribe([&view] { view.OnClickCloseTutorialButton(); });
}

void BuildReviveView(GameObject& root) {
  auto& view = root.AddComponent<ReviveViewController>();
  view.viewType = ViewType::REVIVE_VIEW;
  view.fadeGroup = &SetUpViewRoot(root);
  AddBackdrop(root, "Backdrop", {0.02f, 0.03f, 0.10f, 0.72f});

  GameObject& card = AddCard(root, "ReviveCard", UiPlace::At({0.0f, 60.0f}, {880.0f, 1120.0f})).gameObject();
  AddCaption(card, "Title", UiPlace::At({0.0f, 440.0f}, {820.0f, 110.0f}), "CONTINUE?", 96.0f, kGold);
  AddText(card, "Subtitle", UiPlace::At({0.0f, 350.0f}, {820.0f, 70.0f}), "Watch a short video to keep going", 42.0f, kMuted);

  Image& track = AddImage(card, "ReviveTrack", UiPlace::At({0.0f, 80.0f}, {400.0f, 400.0f}), {0.0f, 0.0f, 0.0f, 0.35f},
                          ImageShape::Ellipse);
  track.raycastTarget = false;
  Image& drain = AddImage(card, "ReviveSlider", UiPlace::At({0.0f, 80.0f}, {400.0f, 400.0f}), kOrange, ImageShape::Ellipse);
  drain.outlineWidth = 36.0f;
  drain.fillMethod = UiFillMethod::Radial360;
  drain.fillOrigin = UiFillOrigin::Top;
  drain.raycastTarget = false;
  view.reviveSlider = &drain;
  view.countDownText = &AddCaption(card, "CountDownText", UiPlace::At({0.0f, 80.0f}, {300.0f, 220.0f}), "5", 170.0f);

  const Icon play = Icon::Play;
  Button& revive = AddPillButton(card, "ReviveButton", UiPlace::At({0.0f, -250.0f}, {600.0f, 190.0f}), kGreen, "REVIVE",
                                 84.0f, &play);
  view.reviveButtonTrans = revive.GetComponent<RectTransform>();
  revive.onClick.Subscribe([&view] { view.OnClickReviveButton(); });
  Button& decline = AddPillButton(card, "CloseButton", UiPlace::At({0.0f, -450.0f}, {420.0f, 130.0f}), kPanelLight,
                                  "NO, THANKS", 50.0f);
  decline.onClick.Subscribe([&view] { view.OnClickCloseButton(); });
}

}  // namespace Quillmoor
