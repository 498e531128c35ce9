// SaveNoticeView: a small strip near the top of the screen, above every view, saying that progress
// could not be saved. It is up while the preference store's last save failed (disk full, folder
// gone, no permission) and goes once a save succeeds again; the store keeps retrying by itself.
// It catches no presses. Relies on PreferenceStore and engine/ui.
#pragma once

#include "engine/core/component.h"

namespace Quillmoor {

class Scene;

class SaveNoticeView : public Component {
 public:
  static constexpr int kSortingOrder = 900;  // above the views, below an ad's full screen
  static constexpr const char* kObjectName = "SaveNotice";
  static constexpr const char* kText = "Progress could not be saved";

  // Builds the notice's canvas as a root of `scene` (the persistent scene keeps it across loads).
  static SaveNoticeView& Create(Scene& scene);

  bool Shown() const;

 protected:
  void Update() override;

 private:
  GameObject* strip_ = nullptr;
};

}  // namespace Quillmoor
