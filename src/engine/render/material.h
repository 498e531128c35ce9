// Material: which shader draws a surface and with what values (main colour, named colour
// and float properties, blending). Plain copyable value; renderers share one or own a copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace Quillmoor {

enum class ShaderKind : std::uint8_t {
  Lit,         // directional light + ambient, vertex colour times main colour
  Unlit,       // vertex colour times main colour, no light (sprites, ghosts, decals)
  Particle,    // soft round quads, alpha fades to the rim
  Background,  // full-screen gradient from "_TopColor" to "_BottomColor"
};

class Material {
 public:
  static constexpr std::string_view kMainColor = "_Color";

  Material() = default;
  explicit Material(ShaderKind shader, glm::vec4 color = glm::vec4(1.0f)) : shader_(shader), color_(color) {}

  ShaderKind shader() const { return shader_; }
  void SetShader(ShaderKind s) { shader_ = s; }

  // Main colour; also reachable as the colour property "_Color".
  const glm::vec4& color() const { return color_; }
  void SetColor(const glm::vec4& c) { color_ = c; }

  // Named colour properties. Setting an existing name allocates nothing.
  void SetColor(std::string_view name, const glm::vec4& c);
  glm::vec4 GetColor(std::string_view name, const glm::vec4& fallback = glm::vec4(0.0f)) const;
  bool HasColor(std::string_view name) const;

  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name, float fallback = 0.0f) const;
  bool HasFloat(std::string_view name) const;

  // Transparent materials are drawn after the opaque ones, blended, sorted back to front.
  bool transparent() const { return transparent_; }
  void SetTransparent(bool t) { transparent_ = t; }
  // Decals lie on a surface (splash marks): drawn with a depth bias so they never flicker.
  bool decal() const { return decal_; }
  void SetDecal(bool d) { decal_ = d; }
  // Both faces drawn (thin cards such as confetti).
  bool doubleSided() const { return doubleSided_; }
  void SetDoubleSided(bool d) { doubleSided_ = d; }
  // Additive blending for glowing effects (only meaningful when transparent).
  bool additive() const { return additive_; }
  void SetAdditive(bool a) { additive_ = a; }

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }

 private:
  std::string name_;
  ShaderKind shader_ = ShaderKind::Lit;
  glm::vec4 color_{1.0f};
  bool transparent_ = false;
  bool decal_ = false;
  bool doubleSided_ = false;
  bool additive_ = false;
  std::vector<std::pair<std::string, glm::vec4>> colors_;
  std::vector<std::pair<std::string, float>> floats_;
};

// A shared lit material with the glossiness and specular strength the lit shader reads.
std::shared_ptr<Material> MakeLitMaterial(const glm::vec4& color, float glossiness, float specular);

}  // namespace Quillmoor
