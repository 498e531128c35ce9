// CharacterInforController: one selectable ball: its name (also its unlock key in the preference
// store), price, locked and unlocked colours, mesh and material; it can be unlocked for its price,
// spun, turned back to rest and moved. Its templates live in the CharacterContainer; the shop works
// on copies. Relies on MeshRenderer (render), the preference store, the wallet and the sound service.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/weak.h"

namespace Quillmoor {

class Material;
class Mesh;
class MeshRenderer;

class CharacterInforController : public Component {
 public:
  // Designer data, in declaration order.
  std::string characterName;
  int characterPrice = 0;
  glm::vec4 lockedColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 unlockedColor{0.5f, 0.5f, 0.5f, 1.0f};
  Weak<MeshRenderer> meshFilter;    // holds the ball's mesh (our renderers hold mesh and material)
  Weak<MeshRenderer> meshRenderer;  // holds the ball's material
  glm::vec3 leftWheelAngles{0.0f};   // carried for the look's data; nothing reads it
  glm::vec3 rightWheelAngles{0.0f};

  int SequenceNumber() const { return sequenceNumber_; }
  void SetSequenceNumber(int number) { sequenceNumber_ = number; }

  // The shared mesh and the shared material (never a renderer's own copy).
  std::shared_ptr<Mesh> BallMesh() const;
  std::shared_ptr<Quillmoor::Material> Material() const;
  int CharacterPrice() const { return characterPrice; }
  // True exactly when the store holds 1 under characterName.
  bool IsUnlocked() const;

  // Stores the ball unlocked and saves at once, plays Unlock, counts the price off the balance after
  // 0.15 s and recolours the ball. The caller checks that the balance covers the price.
  void Unlock();
  // Starts CRRotate(speed): a spin about the world vertical axis at speed degrees per second.
  void RotateThisCharacter(float speed);
  Routine CRRotate(float speed);
  // Stops every routine on the ball (spins included) and turns it back to rest at speed degrees per
  // second with CRResetRotation.
  void ResetRotation(float speed);
  // Blends the ball's world Euler angles linearly to (0, 0, 0) over |Y| / speed seconds, through the
  // angles themselves (350 turns back through 350 degrees, not forward through 10).
  Routine CRResetRotation(float speed);
  void MoveByVector(const glm::vec3& dir);

  // A CRRotate spin is running (the carousel never starts a second one).
  bool IsRotating() const { return spins_ > 0; }

 protected:
  // A created ball: a free one counts as unlocked from now on, and every renderer of the ball gets
  // its own material copy in the locked or unlocked colour.
  void Awake() override;

 private:
  void ApplyColor(const glm::vec4& color);

  int sequenceNumber_ = 0;
  int spins_ = 0;
};

}  // namespace Quillmoor
