// Scene ownership of root objects and the static SceneManager facade.
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace Quillmoor {

// Owns root objects by unique_ptr and hands them between scenes, while the manager's static calls
// pass through to the current engine. Add puts an object in the root list before waking it, or
// gives it to a parent to adopt. TakeRoot is the way back out: it returns ownership, which
// DontDestroyOnLoad gives to the persistent scene.
Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  return *Add(GameObject::Create(std::move(name)), parent);
}

GameObject* Scene::Add(std::unique_ptr<GameObject> object, GameObject* parent) {
  if (parent) return parent->AdoptChild(std::move(object));
  GameObject* raw = object.get();
  // Taken before Wake, which may destroy the object and leave raw dangling.
  Weak<GameObject> alive(raw);
  raw->parent_ = nullptr;
  roots_.push_back(std::move(object));
  raw->Wake(*this, true);
  return alive.Get();
}

GameObject* Scene::FindObject(const std::string& name) const {
  for (const auto& root : roots_) {
    if (root->name() == name) return root.get();
    if (GameObject* found = root->FindChild(name)) return found;
  }
  return nullptr;
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* object) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == object; });
  if (it == roots_.end()) return nullptr;
  // Moved out first, since erasing a filled slot would delete the object.
  std::unique_ptr<GameObject> owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

void Scene::DestroyAll() {
  Engine& engine = Engine::Current();
  // Reads the last root afresh on each turn, as destroying one object may remove or add others.
  while (!roots_.empty()) {
    GameObject* root = roots_.back().get();
    engine.DestroyNow(root);
    // A root that was mid-destruction already is still ours; drop it.
    if (!roots_.empty() && roots_.back().get() == root) roots_.pop_back();
  }
}

void SceneManager::Register(const std::string& name, SceneBuilder build) {
  Engine::Current().RegisterScene(name, std::move(build));
}

bool SceneManager::IsRegistered(const std::string& name) { return Engine::Current().IsSceneRegistered(name); }

void SceneManager::LoadScene(const std::string& name) { Engine::Current().RequestLoad(name); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  return Engine::Current().RequestLoad(name);
}

Scene& SceneManager::ActiveScene() { return Engine::Current().activeScene(); }

void SceneManager::DontDestroyOnLoad(GameObject& object) {
  Engine& engine = Engine::Current();
  Scene& persistent = engine.persistentScene();
  if (object.scene() == &persistent) return;
  // Detaching comes first because TakeRoot searches the roots alone and gives null for a child.
  // The scene is read after it.
  if (object.parent()) object.SetParent(nullptr, true);
  Scene* from = object.scene();
  if (!from) return;
  std::unique_ptr<GameObject> owned = from->TakeRoot(&object);
  if (!owned) return;
  // Repoints scene_ through the whole subtree without calling Wake, so the objects aren't woken a
  // second time.
  struct Mover {
    static void Move(GameObject& o, Scene& s) {
      o.scene_ = &s;
      for (auto& child : o.children_) Move(*child, s);
    }
  };
  Mover::Move(*owned, persistent);
  persistent.roots_.push_back(std::move(owned));
}

}  // namespace Quillmoor

namespace Quillmoor {
Scene& SceneManager::PersistentScene() { return Engine::Current().persistentScene(); }
}  // namespace Quillmoor
