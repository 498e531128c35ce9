// A small scene that exercises the frame loop until the game's own scenes take over: a turning
// pole with a ball that bounces on a routine and counts taps.
#pragma once

namespace Quillmoor {

class Engine;
inline constexpr const char* kDemoSceneName = "Demo";
void RegisterDemoScene(Engine& engine);

}  // namespace Quillmoor
