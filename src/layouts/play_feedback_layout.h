// The HUD's play feedback parts, added to the in-game view's layout.
#pragma once

namespace Quillmoor {

class GameObject;
class Image;
class IngameViewController;

// The full-screen immortal tint, hidden; add it before the panels it must lie under.
Image& AddImmortalTint(GameObject& root);
// The combo, the depth bar and "TIME'S UP", with the component that drives them and the tint.
void AddPlayFeedback(GameObject& root, IngameViewController& view, Image& tint);

}  // namespace Quillmoor
