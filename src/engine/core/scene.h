// Scene: a named set of root objects, and the scene manager that swaps them. Loads take effect at
// the end of the frame; the new scene is complete before the next frame's updates.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace Quillmoor {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }

  // An empty live object at the root (or under parent).
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Takes a detached object and wakes it; null if it destroyed itself while waking.
  GameObject* Add(std::unique_ptr<GameObject> object, GameObject* parent = nullptr);

  std::size_t rootCount() const { return roots_.size(); }
  // Room for n roots, so objects that move to the root later (a ring leaving the pole) do not
  // grow the list.
  void ReserveRoots(std::size_t n) { roots_.reserve(n); }
  GameObject& GetRoot(std::size_t i) const { return *roots_[i]; }
  GameObject* FindObject(const std::string& name) const;

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& root : roots_) {
      if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }

 private:
  friend class GameObject;
  friend class Engine;
  friend class SceneManager;
  std::unique_ptr<GameObject> TakeRoot(GameObject* object);
  void DestroyAll();

  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

struct AsyncOperation {
  bool isDone = false;
  float progress = 0.0f;
};

using SceneBuilder = std::function<void(Scene&)>;

// Static facade over the current engine's scenes.
class SceneManager {
 public:
  static void Register(const std::string& name, SceneBuilder build);
  static bool IsRegistered(const std::string& name);
  static void LoadScene(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static Scene& ActiveScene();
  // Moves a root object to the scene that survives loads.
  static void DontDestroyOnLoad(GameObject& object);

  // Searches the active scene, then the scene that survives loads.
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false) {
    if (T* t = ActiveScene().FindObjectOfType<T>(includeInactive)) return t;
    return PersistentScene().FindObjectOfType<T>(includeInactive);
  }
  static Scene& PersistentScene();
};

}  // namespace Quillmoor
