// Procedural ball looks for the shop: the pattern is baked into vertex colours from a
// primary and a secondary colour, so a material colour of white shows them as designed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"

namespace Quillmoor {

class Material;

enum class BallLook : std::uint8_t { Smooth, Faceted, Striped, Dotted, Ringed, Glossy };
inline constexpr int kBallLookCount = 6;
inline constexpr float kBallRadius = 0.6f;

struct BallStyle {
  BallLook look = BallLook::Smooth;
  glm::vec4 primary{1.0f, 0.32f, 0.42f, 1.0f};
  glm::vec4 secondary{1.0f, 1.0f, 1.0f, 1.0f};
};

// "smooth", "faceted", "striped", "dotted", "ringed", "glossy".
std::string_view BallLookName(BallLook look);
std::optional<BallLook> BallLookFromName(std::string_view name);

// Ball of radius kBallRadius centred on its origin (the ringed look's band sticks out
// sideways a little; its height stays 2 * kBallRadius).
std::unique_ptr<Mesh> BuildBallMesh(const BallStyle& style);

// Sets the lit shader and the shine that suits the look (glossy shines most).
void ApplyBallFinish(BallLook look, Material& material);

}  // namespace Quillmoor
