// Prefab building and instantiation.
#include "engine/core/prefab.h"

#include "engine/core/engine.h"

namespace Quillmoor {

Prefab::Prefab(std::string name, Build build) : name_(std::move(name)), build_(std::move(build)) {
  template_ = Make();
}

std::unique_ptr<GameObject> Prefab::Make() const {
  auto root = GameObject::Create(name_);
  if (build_) build_(*root);
  return root;
}

GameObject* Prefab::Instantiate(GameObject* parent) const {
  auto copy = Make();
  // Like a copy of the template, the copy takes the template's pose as local values.
  return SceneManager::ActiveScene().Add(std::move(copy), parent);
}

GameObject* Prefab::Instantiate(const glm::vec3& position, const glm::quat& rotation, GameObject* parent) const {
  auto copy = Make();
  GameObject* raw = copy.get();
  Weak<GameObject> alive(raw);
  // Place in world space before waking, so Awake and OnEnable see the final pose.
  if (parent) {
    const glm::mat4 inv = glm::inverse(parent->transform().LocalToWorldMatrix());
    raw->transform().SetLocalPosition(glm::vec3(inv * glm::vec4(position, 1.0f)));
    raw->transform().SetLocalRotation(glm::inverse(parent->transform().rotation()) * rotation);
  } else {
    raw->transform().SetLocalPosition(position);
    raw->transform().SetLocalRotation(rotation);
  }
  return SceneManager::ActiveScene().Add(std::move(copy), parent);
}

}  // namespace Quillmoor
