// Named property lookup for materials: a short linear list, since materials carry few.
#include "engine/render/material.h"

namespace Quillmoor {

namespace {
// Linear search that the named setters, getters and Has queries share. A hit is a pointer into the
// list, so a setter can overwrite in place, and null means the name was never set. The pointer
// lasts only until the list grows, so each caller uses it at once.
template <typename T>
T* Find(std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  for (auto& [k, v] : list)
    if (k == name) return &v;
  return nullptr;
}
template <typename T>
const T* Find(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  for (const auto& [k, v] : list)
    if (k == name) return &v;
  return nullptr;
}
}  // namespace

void Material::SetColor(std::string_view name, const glm::vec4& c) {
  // The main colour lives in color_, not in the list, so "_Color" is diverted here; a list entry
  // under that name would never reach color().
  if (name == kMainColor) {
    color_ = c;
  } else if (auto* v = Find(colors_, name)) {
    *v = c;
  } else {
    colors_.emplace_back(std::string(name), c);
  }
}

glm::vec4 Material::GetColor(std::string_view name, const glm::vec4& fallback) const {
  if (name == kMainColor) return color_;
  const auto* v = Find(colors_, name);
  return v ? *v : fallback;
}

bool Material::HasColor(std::string_view name) const { return name == kMainColor || Find(colors_, name); }

void Material::SetFloat(std::string_view name, float value) {
  if (auto* v = Find(floats_, name)) {
    *v = value;
  } else {
    floats_.emplace_back(std::string(name), value);
  }
}

float Material::GetFloat(std::string_view name, float fallback) const {
  const auto* v = Find(floats_, name);
  return v ? *v : fallback;
}

bool Material::HasFloat(std::string_view name) const { return Find(floats_, name) != nullptr; }

// Each call makes a new material, so changing one result leaves earlier ones alone.
std::shared_ptr<Material> MakeLitMaterial(const glm::vec4& color, float glossiness, float specular) {
  auto m = std::make_shared<Material>(ShaderKind::Lit, color);
  m->SetFloat("_Glossiness", glossiness);
  m->SetFloat("_Specular", specular);
  return m;
}

}  // namespace Quillmoor
