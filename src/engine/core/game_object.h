// GameObject: a named node of the scene tree with an own active flag, one Transform and
// components. It owns its children and components; the scene owns the roots. An object built
// outside a scene (a prefab template, or one under construction) is inert until added.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/weak.h"

namespace Quillmoor {

class Scene;

class GameObject : public Object {
 public:
  explicit GameObject(std::string name);
  ~GameObject() override;

  // A detached object: add components and children freely, then hand it to Scene::Add, which
  // wakes it (Awake of every component, then OnEnable where active).
  static std::unique_ptr<GameObject> Create(std::string name) { return std::make_unique<GameObject>(std::move(name)); }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  Scene* scene() const { return scene_; }
  // In a scene and awake (templates and objects under construction are not).
  bool IsLive() const { return scene_ != nullptr; }

  std::size_t childCount() const { return children_.size(); }
  // Room for n children, so objects parented here later do not grow the list.
  void ReserveChildren(std::size_t n) { children_.reserve(n); }
  GameObject& GetChild(std::size_t index) const { return *children_[index]; }
  // Depth-first search of the children by name (not this object itself).
  GameObject* FindChild(const std::string& name) const;
  // A new child with identity local pose; live at once when this object is live.
  GameObject& AddChild(std::string name);
  // Adds an existing detached object as a child (waking it when this object is live).
  GameObject* AdoptChild(std::unique_ptr<GameObject> child);
  void SetParent(GameObject* parent, bool keepWorld = true);

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AttachComponent(std::move(component));
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->destroying_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }

  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && IsLive() && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }

  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && IsLive() && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (c->destroying_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
  }

  std::size_t componentCount() const { return components_.size(); }
  Component& GetComponentAt(std::size_t index) const { return *components_[index]; }

 private:
  friend class Scene;
  friend class Engine;
  friend class Component;
  friend class SceneManager;

  void AttachComponent(std::unique_ptr<Component> component);
  // Wakes this subtree as part of `scene` under a parent whose hierarchy flag is parentActive.
  void Wake(Scene& scene, bool parentActive);
  void RefreshActive(bool parentActive);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  std::unique_ptr<GameObject> TakeChild(GameObject* child);
  bool ParentActive() const { return parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr; }

  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

// Destroy at the end of the frame; DestroyImmediate at once (memory is kept until the frame ends
// so that a caller still inside one of the object's hooks stays safe).
void Destroy(GameObject* object);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace Quillmoor
