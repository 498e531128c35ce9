// CharacterContainer: template list and the stored selection. Relies on Prefab and PreferenceStore.
#include "progression/character_container.h"

#include "engine/storage/preference_store.h"
#include "progression/preference_keys.h"

namespace Quillmoor {

// A missing template or controller still takes a null entry, so an index means the same ball in
// both lists. The pointers refer into the templates, which characterInforControllers keeps alive.
void CharacterContainer::Awake() {
  controllers_.clear();
  for (const auto& prefab : characterInforControllers) {
    controllers_.push_back(prefab ? prefab->GetComponent<CharacterInforController>() : nullptr);
  }
}

// Bounds come from the template list, so this does not depend on Awake having run. The negative
// check must precede the cast to size_t.
GameObject* CharacterContainer::InstantiateCharacter(int index, GameObject* parent) const {
  if (index < 0 || index >= static_cast<int>(characterInforControllers.size())) return nullptr;
  const auto& prefab = characterInforControllers[static_cast<std::size_t>(index)];
  return prefab ? prefab->Instantiate(parent) : nullptr;
}

int CharacterContainer::SelectedCharacterIndex() const {
  return PreferenceStore::Instance().GetInt(PreferenceKeys::PPK_SELECTED_CHARACTER, 0);
}

void CharacterContainer::SetSelectedCharacterIndex(int index) {
  PreferenceStore& store = PreferenceStore::Instance();
  store.SetInt(PreferenceKeys::PPK_SELECTED_CHARACTER, index);
  store.Save();
}

}  // namespace Quillmoor
