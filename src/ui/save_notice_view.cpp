// SaveNoticeView: one rounded strip with one line of text, shown from the store's save state.
#include "ui/save_notice_view.h"

#include "engine/storage/preference_store.h"
#include "engine/ui/ui_builder.h"

namespace Quillmoor {
namespace {

const glm::vec4 kStrip{0.55f, 0.1f, 0.12f, 0.92f};
const glm::vec4 kWhite{1.0f};

}  // namespace

SaveNoticeView& SaveNoticeView::Create(Scene& scene) {
  Canvas& canvas = CreateCanvas(scene, "SaveNoticeCanvas", kSortingOrder, /*withEventSystem*/ false);
  canvas.backgroundColor = glm::vec4(0.0f);  // the views' own canvas fills the bars
  GameObject& root = canvas.gameObject();
  SaveNoticeView& view = root.AddComponent<SaveNoticeView>();
  // Below the HUD's top row, narrow enough to leave the side buttons free.
  Image& strip = AddImage(root, kObjectName, UiPlace::At({0.0f, -300.0f}, {760.0f, 96.0f}, {0.5f, 1.0f}), kStrip,
                          ImageShape::RoundedRect);
  strip.raycastTarget = false;
  Text& text = AddText(strip.gameObject(), "SaveNoticeText", UiPlace::Fill({24.0f, 24.0f, 0.0f, 0.0f}), kText, 40.0f,
                       kWhite);
  text.raycastTarget = false;
  view.strip_ = &strip.gameObject();
  view.strip_->SetActive(false);
  return view;
}

bool SaveNoticeView::Shown() const { return strip_ && strip_->activeSelf(); }

void SaveNoticeView::Update() {
  if (!strip_ || !PreferenceStore::HasInstance()) return;
  const bool failing = !PreferenceStore::Instance().LastSaveError().empty();
  if (strip_->activeSelf() != failing) strip_->SetActive(failing);
}

}  // namespace Quillmoor
