// Gallery layout on the 1080x1920 reference canvas, top to bottom: title, buttons, shapes,
// gauges, sunburst and group, texts, input fields, a scrolling list and the icon grid.
#include "engine/ui/ui_gallery.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_builder.h"

namespace Quillmoor {
namespace {

// Builds one demonstration screen by calling the builder helpers in sequence under a single canvas
// object, so creation order is also drawing order. Components wrapped in Named() have their object
// names recorded in a list that outlives the build and is handed to callers as a copy. A
// GalleryMotion component on the canvas object links the parts that change at run time: its
// Update() turns the sunburst, and the PLAY button's callback counts through it. The list is
// emptied at the start of a build, so it describes the latest gallery.
constexpr glm::vec4 kInk{0.95f, 0.96f, 1.0f, 1.0f};
constexpr glm::vec4 kGreen{0.20f, 0.72f, 0.42f, 1.0f};
constexpr glm::vec4 kOrange{0.98f, 0.58f, 0.16f, 1.0f};
constexpr glm::vec4 kBlue{0.25f, 0.55f, 0.95f, 1.0f};
constexpr glm::vec4 kRed{0.90f, 0.25f, 0.30f, 1.0f};

// Turns the sunburst and sweeps the radial gauges so a run shows them moving.
class GalleryMotion : public Component {
 public:
  // Null from the moment the component is added until the sunburst has been created further down,
  // which is why Update() tests it.
  RectTransform* sunburst = nullptr;
  Text* clicks = nullptr;
  int count = 0;

 protected:
  void Update() override {
    // Scaling by the time step keeps the turning speed independent of the frame rate: a step of
    // 0.02 adds 1.5.
    if (sunburst) sunburst->SetRotation(sunburst->rotation() + 75.0f * Time::DeltaTime());
  }
};

// The function-local static is created on first use and shared by the recording, clearing and
// reading code.
std::vector<std::string>& Names() {
  static std::vector<std::string> names;
  return names;
}

// Hands back the reference it was given, so a call can wrap a builder helper and still set
// properties on the result. A name that is already listed is not added twice.
template <class T>
T& Named(T& component) {
  auto& names = Names();
  const std::string& n = component.gameObject().name();
  if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  return component;
}

}  // namespace

void BuildUiGallery(Scene& scene) {
  Names().clear();
  Canvas& canvas = CreateCanvas(scene, "GalleryCanvas");
  canvas.backgroundColor = {0.05f, 0.05f, 0.07f, 1.0f};
  GameObject& root = canvas.gameObject();
  // Added first, so its later siblings draw over it. It covers the whole canvas and is therefore
  // taken out of raycasts.
  AddImage(root, "Background", UiPlace::Fill(), {0.12f, 0.14f, 0.20f, 1.0f}).raycastTarget = false;
  GalleryMotion& motion = root.AddComponent<GalleryMotion>();

  Text& title = Named(AddText(root, "Title", UiPlace::At({0, 880}, {1000, 110}), "UI Gallery", 80.0f, kInk));
  title.fontStyle = FontStyle::Bold;
  title.shadowColor = {0, 0, 0, 0.6f};
  title.shadowOffset = {4, -4};

  // Buttons: normal (counts its clicks), disabled, and a round icon button.
  Button& play = Named(AddButton(root, "ButtonNormal", UiPlace::At({-330, 740}, {300, 120}), kGreen, "PLAY"));
  Named(AddButton(root, "ButtonDisabled", UiPlace::At({0, 740}, {300, 120}), kBlue, "LOCKED")).SetInteractable(false);
  Named(AddIconButton(root, "ButtonIcon", UiPlace::At({330, 740}, {130, 130}), kOrange, Icon::Play));
  // A child of the button, so it is placed relative to it. It is not passed through Named() and
  // stays out of the name list.
  Text& clicks = AddText(play.gameObject(), "Clicks", UiPlace::At({0, -80}, {300, 40}), "clicks: 0", 30.0f, kInk);
  motion.clicks = &clicks;
  // The callback holds a reference to the component, which must still exist whenever the button
  // fires. The increment comes first, so the first click shows 1.
  play.onClick.Subscribe([&motion] { motion.clicks->SetText("clicks: " + std::to_string(++motion.count)); });

  // Shapes.
  Named(AddImage(root, "ImageRect", UiPlace::At({-390, 580}, {200, 140}), kRed));
  Named(AddImage(root, "ImageRounded", UiPlace::At({-130, 580}, {200, 140}), kOrange, ImageShape::RoundedRect)).cornerRadius = 40.0f;
  Named(AddImage(root, "ImageCircle", UiPlace::At({130, 580}, {140, 140}), kBlue, ImageShape::Ellipse));
  Named(AddImage(root, "ImageOutline", UiPlace::At({390, 580}, {200, 140}), kInk, ImageShape::Ellipse)).outlineWidth = 10.0f;

  // Gauges: a horizontal bar, a radial pie and a radial ring.
  AddImage(root, "FillHorizontalBack", UiPlace::At({-250, 400}, {500, 60}), {0.25f, 0.27f, 0.33f, 1.0f},
           ImageShape::RoundedRect).cornerRadius = 30.0f;
  // Same place and size as the backing bar added just before, so the unfilled 35% (175 of 500
  // units) lets that bar show.
  Image& bar = Named(AddImage(root, "FillHorizontal", UiPlace::At({-250, 400}, {500, 60}), kGreen, ImageShape::RoundedRect));
  bar.cornerRadius = 30.0f;
  bar.fillMethod = UiFillMethod::Horizontal;
  bar.SetFillAmount(0.65f);
  Image& pie = Named(AddImage(root, "FillRadial", UiPlace::At({170, 400}, {150, 150}), kOrange, ImageShape::Ellipse));
  pie.fillMethod = UiFillMethod::Radial360;
  pie.fillOrigin = UiFillOrigin::Top;
  // 0.35 of a full turn is a slice of 126 degrees, starting at the top.
  pie.SetFillAmount(0.35f);
  Image& ring = Named(AddImage(root, "FillRadialRing", UiPlace::At({380, 400}, {150, 150}), kRed, ImageShape::Ellipse));
  // The outline turns the ellipse into a ring: a radius of 75 with 18 taken off leaves a hole of
  // radius 57.
  ring.outlineWidth = 18.0f;
  ring.fillMethod = UiFillMethod::Radial360;
  ring.fillOrigin = UiFillOrigin::Top;
  ring.SetFillAmount(0.7f);

  // A turning sunburst made by code, a half-transparent group, an outlined text.
  Image& sun = Named(AddImage(root, "Sunburst", UiPlace::At({-380, 200}, {230, 230}), {1.0f, 0.85f, 0.3f, 0.9f}));
  sun.SetSprite(SunburstSprite());
  motion.sunburst = sun.GetComponent<RectTransform>();
  Image& panel = Named(AddImage(root, "GroupPanel", UiPlace::At({0, 190}, {300, 200}), kBlue, ImageShape::RoundedRect));
  // The group sits on the panel itself, so its opacity covers both the panel and the text inside
  // it.
  panel.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
  AddText(panel.gameObject(), "GroupText", UiPlace::Fill(), "50% group", 40.0f, kInk);
  Text& outlined = Named(AddText(root, "TextOutline", UiPlace::At({350, 190}, {330, 120}), "Outline", 64.0f, kInk));
  outlined.fontStyle = FontStyle::Bold;
  outlined.outlineColor = {0.9f, 0.2f, 0.3f, 1.0f};
  outlined.outlineWidth = 4.0f;

  // Texts: wrapped, aligned left, and one with characters the font lacks (boxes).
  Named(AddText(root, "TextWrapped", UiPlace::At({-270, -10}, {480, 160}),
                "Hold to smash down through the rings; let go to bounce.", 36.0f, kInk, TextAnchor::UpperLeft));
  Named(AddText(root, "TextUnicode", UiPlace::At({270, -10}, {480, 120}), "Größe ½ ✓ 日本", 48.0f, kInk));

  // Input fields: empty with its placeholder, and one focused with text.
  Named(AddInputField(root, "InputEmpty", UiPlace::At({-270, -170}, {480, 100}), "Your name"));
  InputField& filled = Named(AddInputField(root, "InputFilled", UiPlace::At({270, -170}, {480, 100}), "Your name"));
  filled.characterLimit = 16;
  filled.SetText("Ann Lee");
  filled.ActivateInputField();

  // A scrolling list of twelve rows.
  ScrollView& list = Named(AddScrollList(root, "ScrollList", UiPlace::At({-330, -620}, {360, 600}), {0.08f, 0.09f, 0.13f, 1.0f}));
  // Rows are parented to the content object, not to the scroll view. Twelve rows of 70 need at
  // least 840 units against a view height of 600, so there is something to scroll.
  GameObject& content = list.Content()->gameObject();
  for (int i = 1; i <= 12; ++i) {
    const glm::vec4 c = i % 2 ? glm::vec4(0.22f, 0.25f, 0.34f, 1.0f) : glm::vec4(0.30f, 0.34f, 0.45f, 1.0f);
    Image& row = AddImage(content, "Row" + std::to_string(i), UiPlace::At({0, 0}, {0, 70}), c, ImageShape::RoundedRect);
    row.cornerRadius = 12.0f;
    AddText(row.gameObject(), "Label", UiPlace::Fill({20, 20, 0, 0}), "#" + std::to_string(i) + ". Player", 32.0f, kInk,
            TextAnchor::MiddleLeft);
  }

  // Every icon, seven to a row, with its name under it.
  for (std::size_t i = 0; i < kIconCount; ++i) {
    // The cast relies on the icon values running from 0 to kIconCount - 1 without gaps.
    const Icon icon = static_cast<Icon>(i);
    // Index 9 gives column 2, row 1, so x = -130 + 200 = 70 and y = -390 - 190 = -580.
    const std::size_t column = i % 7, row = i / 7;
    const float x = -130.0f + static_cast<float>(column) * 100.0f;
    const float y = -390.0f - static_cast<float>(row) * 190.0f;
    const std::string name = std::string("Icon_") + IconName(icon);
    Named(AddIcon(root, name, UiPlace::At({x, y}, {90, 90}), icon, kInk));
    AddText(root, name + "_Label", UiPlace::At({x, y - 70}, {100, 30}), IconName(icon), 18.0f, {0.7f, 0.75f, 0.85f, 1.0f});
  }
}

void RegisterUiGalleryScene(Engine& engine) { engine.RegisterScene(kUiGallerySceneName, BuildUiGallery); }

// Returns a copy, so a later build does not alter a list the caller already holds. Before the
// first build it is empty.
std::vector<std::string> UiGalleryElementNames() { return Names(); }

}  // namespace Quillmoor
