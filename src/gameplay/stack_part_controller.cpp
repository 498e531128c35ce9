// StackPartController: coin placement, the throw under physics and the pose kept for reuse.
#include "gameplay/stack_part_controller.h"

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "gameplay/stack_controller.h"
#include "scene/coin_controller.h"
#include "scene/pool_manager.h"

namespace Quillmoor {

void StackPartController::OnEnable() {
  originalLocalPos_ = transform().localPosition();
  originalLocalAngles_ = transform().localEulerAngles();
  originalLocalScale_ = transform().localScale();
}

void StackPartController::OnDisable() {
  // A piece taken out of play once out of view (ThrownPartCuller) comes back with its ring.
  // ... and whole again after its fade (ThrownPartFader).
  if (meshRenderer) {
    meshRenderer->SetEnabled(true);
    meshRenderer->tint = glm::vec4(1.0f);
  }
  if (rigidbody3D) rigidbody3D->SetEnabled(true);
  if (rigidbody3D) rigidbody3D->SetKinematic(true);
  transform().SetLocalPosition(originalLocalPos_);
  transform().SetLocalEulerAngles(originalLocalAngles_);
  transform().SetLocalScale(originalLocalScale_);
}

void StackPartController::SetMaterial(const std::shared_ptr<Material>& material) {
  if (meshRenderer) meshRenderer->SetSharedMaterial(material);
}

void StackPartController::CreateCoinItem() {
  if (coinController_) {
    coinController_->transform().SetParent(nullptr, true);
    coinController_->gameObject().SetActive(false);
    coinController_ = nullptr;
  }
  PoolManager* pool = PoolManager::Instance();
  if (!pool) return;
  CoinController* coin = pool->GetCoinController();
  coinController_ = coin;
  coin->transform().SetParent(&transform(), true);
  glm::vec3 v = GetCenterMeshPosition() - stackControllerParent->transform().position();
  const float length = glm::length(v);
  v = length > 0.00001f ? v / length : glm::vec3(0.0f);
  coin->transform().SetLocalPosition(transform().localPosition() + 6.0f * v);
  coin->gameObject().SetActive(true);
  coin->StartRoutine(coin->CRRotate());
}

void StackPartController::Shatter() {
  if (rigidbody3D) rigidbody3D->SetKinematic(false);
  thrownAt_ = Time::GameTime();
  StartRoutine(CRHandleShattering());
  if (coinController_) {
    coinController_->OnCollected();
    // Collected coins go back to the pool and may serve another segment; forget this one so a
    // later initialisation of this ring never switches off a coin that is no longer ours.
    coinController_ = nullptr;
  }
}

Routine StackPartController::CRHandleShattering() {
  const glm::vec3 point = transform().parent() ? transform().parent()->position() : transform().position();
  const float ringX = point.x;
  const glm::vec3 side = ringX < GetCenterMeshPosition().x ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(-1.0f, 0.0f, 0.0f);
  const glm::vec3 direction = glm::normalize(side + glm::vec3(0.0f, 1.5f, 0.0f));
  co_await FixedStep{};
  const float force = Random::Range(30.0f, 45.0f);
  const float torque = Random::Range(110.0f, 180.0f);
  if (!rigidbody3D) co_return;
  rigidbody3D->AddForceAtPosition(direction * force, point, ForceMode::Impulse);
  rigidbody3D->AddTorque({-torque, 0.0f, 0.0f}, ForceMode::Force);
  rigidbody3D->SetVelocity({0.0f, -15.0f, 0.0f});
}

glm::vec3 StackPartController::GetCenterMeshPosition() const {
  return meshRenderer ? meshRenderer->bounds().center() : transform().position();
}

}  // namespace Quillmoor
