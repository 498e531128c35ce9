// Prefab: a template hierarchy with its designer values, built once by a function and kept
// inert outside every scene so code can read it. Instantiate builds a fresh copy with the same
// function (the function is the template's definition, so copies and template never drift),
// places it and wakes it in the active scene or under a parent.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"

namespace Quillmoor {

class Prefab {
 public:
  using Build = std::function<void(GameObject& root)>;

  Prefab(std::string name, Build build);
  Prefab(const Prefab&) = delete;
  Prefab& operator=(const Prefab&) = delete;

  const GameObject& Template() const { return *template_; }
  template <class T>
  const T* GetComponent() const {
    return template_->GetComponent<T>();
  }

  // Null if the copy destroyed itself while waking.
  GameObject* Instantiate(GameObject* parent = nullptr) const;
  GameObject* Instantiate(const glm::vec3& position, const glm::quat& rotation, GameObject* parent = nullptr) const;

 private:
  std::unique_ptr<GameObject> Make() const;

  std::string name_;
  Build build_;
  std::unique_ptr<GameObject> template_;
};

}  // namespace Quillmoor
