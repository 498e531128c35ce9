// LoadingManager: the Loading scene's component. Every scene change passes through "Loading": a view
// records the wanted scene here and loads "Loading"; this shows the loading view, plays a fixed
// progress animation (2% steps up to 96%) and then loads the wanted scene asynchronously.
// Relies on the view manager's loading view and the engine's scene loading.
#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/frame_clock.h"
#include "ui/view_type.h"

namespace Quillmoor {

inline constexpr const char* kLoadingSceneName = "Loading";
inline constexpr const char* kHomeSceneName = "Home";
inline constexpr const char* kCharacterSceneName = "Character";

// The views a scene shows, the first shown first: their glyphs are baked while the loading view is up.
std::span<const ViewType> ViewsOfScene(std::string_view sceneName);

// Bakes the glyphs and paints the pictures of its scene's views a little each frame until they
// are all done, for a scene opened without the loading view's frames (play opened at the start):
// its end view would otherwise paint its pictures in the frame that first shows it. A frame whose
// work has already taken kPutOffAfter (physics catching up while pieces fly) leaves its slice to
// a later one, kPutOffAtMost frames in a row at most, so the baking still comes.
class ViewsAheadBaker : public Component {
 public:
  static constexpr std::chrono::microseconds kBudget{4000};
  static constexpr std::chrono::microseconds kPutOffAfter{22000};
  static constexpr int kPutOffAtMost = 8;

 protected:
  void Update() override;

 private:
  FrameClock::LighterFrameWait wait_{kPutOffAfter, kPutOffAtMost};
};

class LoadingManager : public Component {
 public:
  // The scene to load next; empty until a view sets one, and kept across scene changes.
  static void SetTargetScene(const std::string& sceneName);
  static const std::string& TargetScene();

  // What each of the progress frames spends baking the glyphs of the target scene's views (the
  // loading view may take a slow phone's frame up to 100 ms, and the frame then sends what was
  // baked to the GPU, which takes about as long again); what is left is baked in the scene.
  static constexpr std::chrono::microseconds kBakeAheadBudget{12000};

  // 0.02 more every 0.01 s of scaled time (at least a frame each) while below 0.95, then the
  // asynchronous load, checked once a frame. The progress frames bake ahead. A target that is not a registered scene loads "Home".
  Routine CRLoadScene();

 protected:
  void Start() override;
};

}  // namespace Quillmoor
