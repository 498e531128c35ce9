// LoadingManager: the Loading scene's component. Every scene change passes through "Loading": a view
// records the wanted scene here and loads "Loading"; this shows the loading view, plays a fixed
// progress animation (2% steps up to 96%) and then loads the wanted scene asynchronously.
// Relies on the view manager's loading view and the engine's scene loading.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace Quillmoor {

inline constexpr const char* kLoadingSceneName = "Loading";
inline constexpr const char* kHomeSceneName = "Home";
inline constexpr const char* kCharacterSceneName = "Character";

class LoadingManager : public Component {
 public:
  // The scene to load next; empty until a view sets one, and kept across scene changes.
  static void SetTargetScene(const std::string& sceneName);
  static const std::string& TargetScene();

  // 0.02 more every 0.01 s of scaled time (at least a frame each) while below 0.95, then the
  // asynchronous load, checked once a frame. A target that is not a registered scene loads "Home".
  Routine CRLoadScene();

 protected:
  void Start() override;
};

}  // namespace Quillmoor
