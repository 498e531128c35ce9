// The UI gallery: one screen with every widget and every icon, for looking at the toolkit
// (`quillmoor --scene UIGallery`) and for the tests that check each widget is drawn.
#pragma once

#include <string>
#include <vector>

namespace Quillmoor {

class Engine;
class Scene;

inline constexpr const char* kUiGallerySceneName = "UIGallery";

void BuildUiGallery(Scene& scene);
void RegisterUiGalleryScene(Engine& engine);
// Object names of the widgets and icons of the last gallery built (each shows drawn content).
std::vector<std::string> UiGalleryElementNames();

}  // namespace Quillmoor
