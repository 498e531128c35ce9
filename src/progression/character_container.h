// CharacterContainer: the selectable balls in shop order and the selected one. Each ball is a
// template (Prefab) carrying a CharacterInforController; the Ingame and Home balls copy the selected
// template's mesh and material, the shop instantiates copies. The selection lives in the store.
// Relies on Prefab (core) and the preference store.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "progression/character_infor_controller.h"

namespace Quillmoor {

class CharacterContainer : public Component {
 public:
  // Designer data: the ball templates, in carousel order. Set before the holder wakes.
  std::vector<std::shared_ptr<const Prefab>> characterInforControllers;

  // The templates' controllers, same order (read-only: name, price, unlock state, mesh, material).
  const std::vector<const CharacterInforController*>& CharacterInforControllers() const { return controllers_; }
  int CharacterCount() const { return static_cast<int>(controllers_.size()); }
  // A live copy of ball `index` under parent (the active scene's root when null); null if out of range.
  GameObject* InstantiateCharacter(int index, GameObject* parent = nullptr) const;

  // The stored index, 0 when absent; not clamped (the shop clamps, the balls trust the data).
  int SelectedCharacterIndex() const;
  // Stores index and saves the store at once.
  void SetSelectedCharacterIndex(int index);

 protected:
  void Awake() override;

 private:
  std::vector<const CharacterInforController*> controllers_;
};

}  // namespace Quillmoor
