// The scene data of the view manager: a canvas root carrying the ViewManager with the eight view
// templates, and its one child, the event system. Every scene of the game carries one; only the
// first survives (a later copy destroys itself at creation). Relies on the view templates.
#pragma once

namespace Quillmoor {

class GameObject;
class Scene;

inline constexpr const char* kViewManagerObjectName = "ViewManager";

// Adds the object to `scene`; null when a view manager already exists (the copy went at once).
// With keepBannerBand the views leave the banner's strip at the bottom free (ViewTemplates).
GameObject* AddViewManagerObject(Scene& scene, bool keepBannerBand);

}  // namespace Quillmoor
