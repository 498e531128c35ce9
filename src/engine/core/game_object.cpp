// GameObject lifecycle: waking a finished hierarchy, activation through the hierarchy, and
// moving ownership between parents and scenes.
#include "engine/core/game_object.h"

#include <algorithm>
#include <cassert>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace Quillmoor {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

// On a detached object the component is only stored, and its registration and Awake wait for Wake.
// On a live object both happen at once, followed by OnEnable when object and component are active.
void GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner_ = this;
  components_.push_back(std::move(component));
  if (!IsLive()) return;
  // Awake may destroy the component, so this weak reference is tested before c is read again.
  Weak<Component> alive(&c);
  Engine::Current().Register(c);
  c.awoken_ = true;
  c.Awake();
  if (alive && activeInHierarchy_ && c.enabled_) EnableComponent(c);
}

void GameObject::Wake(Scene& scene, bool parentActive) {
  // Every object of the hierarchy joins the scene and gets its Awake before any OnEnable, so
  // references between its parts are in place when activation code runs.
  std::vector<Weak<Component>> fresh;
  struct Walker {
    static void Join(GameObject& o, Scene& s, std::vector<Weak<Component>>& out) {
      // Setting scene_ makes the object live before any Awake runs. A component added from an
      // Awake therefore registers and wakes at once in AttachComponent instead of relying on the
      // list built here.
      o.scene_ = &s;
      for (auto& c : o.components_) {
        Engine::Current().Register(*c);
        out.emplace_back(c.get());
      }
      for (auto& child : o.children_) Join(*child, s, out);
    }
  };
  // Weak references are gathered first because an Awake may add or destroy components, which would
  // upset a direct walk over components_.
  Walker::Join(*this, scene, fresh);
  for (auto& w : fresh) {
    if (Component* c = w.Get(); c && !c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
  }
  if (IsAlive() && !destroying_) RefreshActive(parentActive);
}

void GameObject::EnableComponent(Component& c) {
  // enableCalled_ pairs each OnEnable with one OnDisable. It is set before the hook, so a nested
  // call returns here.
  if (c.enableCalled_ || c.destroying_) return;
  c.enableCalled_ = true;
  c.OnEnable();
}

void GameObject::DisableComponent(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  c.OnDisable();
  // Routines stop after OnDisable, so those started inside that hook end too.
  Engine::Current().routines().StopAll(c);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A detached object only records its own flag, which Wake applies later. Under an inactive
  // parent, SetActive(true) changes activeSelf_ but runs no hooks.
  if (IsLive() && !destroying_) RefreshActive(ParentActive());
}

void GameObject::RefreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;  // unchanged here means unchanged below
  activeInHierarchy_ = now;
  Weak<GameObject> self(this);
  // The index and the reread size allow for hooks that add components and so reallocate the list.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (!self || activeInHierarchy_ != now) return;  // a hook changed things under us
    Component& c = *components_[i];
    if (!c.awoken_) continue;
    if (now && c.enabled_) {
      EnableComponent(c);
    } else if (!now) {
      DisableComponent(c);
    }
  }
  // Children follow the object's own components, in activation and deactivation alike. A child
  // whose own flag is off sees no change and its subtree is skipped.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (!self || activeInHierarchy_ != now) return;
    children_[i]->RefreshActive(now);
  }
}

// Each child's subtree is searched before the next sibling. With children A and X, where A also
// holds an X, the X under A is returned.
GameObject* GameObject::FindChild(const std::string& name) const {
  for (const auto& child : children_) {
    if (child->name_ == name) return child.get();
    if (GameObject* found = child->FindChild(name)) return found;
  }
  return nullptr;
}

GameObject& GameObject::AddChild(std::string name) {
  // The new child has no components, so waking it runs no hook that could destroy it and the
  // result is not null.
  return *AdoptChild(GameObject::Create(std::move(name)));
}

GameObject* GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
  GameObject* raw = child.get();
  raw->parent_ = this;
  raw->transform_.MarkWorldDirty();
  // The child is linked into the tree before it wakes, so its hooks can already reach their
  // parent.
  children_.push_back(std::move(child));
  if (IsLive()) {
    Weak<GameObject> alive(raw);
    raw->Wake(*scene_, activeInHierarchy_);
    return alive.Get();
  }
  return raw;
}

std::unique_ptr<GameObject> GameObject::TakeChild(GameObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& p) { return p.get() == child; });
  if (it == children_.end()) return nullptr;
  // Ownership moves out before the erase, which would otherwise delete the object.
  std::unique_ptr<GameObject> owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  return owned;
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  for (GameObject* p = parent; p; p = p->parent_) {
    assert(p != this && "an object cannot be its own ancestor");
    if (p == this) return;
  }
  // The world pose is read while the old parent still applies, since unlinking changes what it is
  // computed from.
  const glm::vec3 worldPos = transform_.position();
  const glm::quat worldRot = transform_.rotation();
  const glm::vec3 worldScale = transform_.lossyScale();

  std::unique_ptr<GameObject> owned;
  if (parent_) {
    owned = parent_->TakeChild(this);
  } else if (scene_) {
    owned = scene_->TakeRoot(this);
  }
  if (!owned) return;  // a detached root is owned by its creator, not by us

  Scene* scene = parent ? parent->scene_ : scene_;
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(std::move(owned));
  } else {
    scene->roots_.push_back(std::move(owned));
  }
  transform_.worldDirty_ = false;
  transform_.MarkWorldDirty();
  if (keepWorld) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
    // Local scale is the world scale divided by the parent's, per axis: world 2 under a parent of
    // 4 gives 0.5.
    const glm::vec3 parentScale = parent ? parent->transform_.lossyScale() : glm::vec3(1.0f);
    transform_.SetLocalScale(worldScale / parentScale);
  }
  // Hooks run only if the move changes the hierarchy flag, as when an active object goes under an
  // inactive parent.
  if (IsLive()) RefreshActive(ParentActive());
}

void Destroy(GameObject* object) {
  // The object is only queued, so it stays usable until the end of the frame.
  if (object) Engine::Current().DeferDestroy(object);
}

void Destroy(Component* component) {
  if (component) Engine::Current().DeferDestroy(component);
}

void DestroyImmediate(GameObject* object) {
  if (object) Engine::Current().DestroyNow(object);
}

}  // namespace Quillmoor
