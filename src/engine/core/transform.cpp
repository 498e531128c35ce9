// Transform maths. World matrices are cached and invalidated down the hierarchy on change.
#include "engine/core/transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"

namespace Quillmoor {
namespace {

float Wrap360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

}  // namespace

glm::quat Transform::EulerToQuat(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  // A turn about Y alone is the common case (a spinning coin, a ring on the pole).
  if (r.x == 0.0f && r.z == 0.0f) return glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 Transform::QuatToEuler(const glm::quat& q) {
  // Decompose R = Ry * Rx * Rz; glm matrices are column-major, m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float m12 = m[2][1];
  float x, y, z;
  if (std::abs(m12) < 0.9999999f) {
    x = std::asin(-m12);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: fold the roll into the yaw.
    x = m12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  owner_.SetParent(parent ? &parent->gameObject() : nullptr, keepWorld);
}

std::size_t Transform::childCount() const { return owner_.childCount(); }

Transform& Transform::GetChild(std::size_t index) const { return owner_.GetChild(index).transform(); }

void Transform::MarkWorldDirty() {
  if (worldDirty_) return;  // a dirty node's subtree is dirty already
  worldDirty_ = true;
  for (std::size_t i = 0; i < owner_.childCount(); ++i) owner_.GetChild(i).transform().MarkWorldDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkWorldDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  MarkWorldDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkWorldDirty();
}

glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(localRotation_); }

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

const glm::mat4& Transform::LocalToWorldMatrix() const {
  if (worldDirty_) {
    // Translate * rotate * scale, built directly.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0.0f), glm::vec4(r[1] * localScale_.y, 0.0f),
                          glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f));
    const Transform* p = parent();
    world_ = p ? p->LocalToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
  // The world matrix is affine: invert its 3x3 part and carry the translation back.
  const glm::mat4& m = LocalToWorldMatrix();
  const glm::mat3 inverse = glm::inverse(glm::mat3(m));
  glm::mat4 out(inverse);
  out[3] = glm::vec4(-(inverse * glm::vec3(m[3])), 1.0f);
  return out;
}

glm::vec3 Transform::position() const {
  if (!worldDirty_) return glm::vec3(world_[3]);
  // The parent's matrix carries the local position there; the own matrix can wait.
  const Transform* p = parent();
  return p ? glm::vec3(p->LocalToWorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
  const Transform* p = parent();
  SetLocalPosition(p ? glm::vec3(p->WorldToLocalMatrix() * glm::vec4(world, 1.0f)) : world);
}

glm::quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
  const Transform* p = parent();
  SetLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

glm::vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::Rotate(const glm::vec3& degrees) { SetLocalRotation(localRotation_ * EulerToQuat(degrees)); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }

}  // namespace Quillmoor
