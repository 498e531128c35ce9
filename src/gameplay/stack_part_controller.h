// StackPartController: one segment of a ring. Knows whether it is deadly, carries at most one
// coin item, and when its ring is smashed is handed to physics and thrown. Its pose is recorded
// each time it becomes active and restored (kinematic again) each time it becomes inactive.
// Relies on the ring, the pool (coins) and the Rigidbody of its object.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "gameplay/level_configuration.h"

namespace Quillmoor {

class CoinController;
class Material;
class MeshRenderer;
class Rigidbody;
class StackController;

class StackPartController : public Component {
 public:
  // Designer data.
  Rigidbody* rigidbody3D = nullptr;
  Quillmoor::MeshRenderer* meshRenderer = nullptr;
  StackController* stackControllerParent = nullptr;
  Quillmoor::StackPartIndex stackPartIndex = Quillmoor::StackPartIndex::STACK_PART_0;

  Quillmoor::MeshRenderer* MeshRenderer() const { return meshRenderer; }
  StackController* StackControllerParent() const { return stackControllerParent; }
  Quillmoor::StackPartIndex StackPartIndex() const { return stackPartIndex; }
  bool IsDeadlyPart() const { return isDeadlyPart_; }
  CoinController* Coin() const { return coinController_; }
  const glm::vec3& OriginalLocalPos() const { return originalLocalPos_; }
  const glm::vec3& OriginalLocalAngles() const { return originalLocalAngles_; }
  const glm::vec3& OriginalLocalScale() const { return originalLocalScale_; }
  // Game time of the last throw (Shatter), for the pieces' fade.
  double ThrownAt() const { return thrownAt_; }

  void CreateCoinItem();
  void SetDeadlyPart(bool isDeadlyPart) { isDeadlyPart_ = isDeadlyPart; }
  void SetMaterial(const std::shared_ptr<Material>& material);
  void Shatter();
  Routine CRHandleShattering();
  // World centre of the renderer's bounding box.
  glm::vec3 GetCenterMeshPosition() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool isDeadlyPart_ = false;
  CoinController* coinController_ = nullptr;
  glm::vec3 originalLocalPos_{0.0f};
  glm::vec3 originalLocalAngles_{0.0f};
  glm::vec3 originalLocalScale_{1.0f};
  double thrownAt_ = 0.0;
};

}  // namespace Quillmoor
