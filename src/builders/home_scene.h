// The Home scene's data: the service holder and the view manager (both survive from the first
// scene), sky background, light, a decorative turning pole with a few rings, the selected ball
// bouncing on the top ring, and the HomeManager that runs it. Also the Loading and Character
// scenes, which are scene shells around their managers. Relies on the shared meshes.
#pragma once

namespace Quillmoor {

class Scene;
struct ServicesContent;

// `services` may be null (a test that adds its own holder).
void BuildHomeScene(Scene& scene, const ServicesContent* services);
void BuildLoadingScene(Scene& scene, const ServicesContent* services);
void BuildCharacterScene(Scene& scene, const ServicesContent* services);

// Where the home ball bounces and how it is seen: its x and z, and the top ring's centre height.
inline constexpr float kHomeBallZ = 4.3f;
inline constexpr float kHomeRingY = -10.35f;

}  // namespace Quillmoor
