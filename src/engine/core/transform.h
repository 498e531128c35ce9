// Transform: the pose of one GameObject relative to its parent. Y up, angles in degrees; Euler
// angles apply Z, then X, then Y (R = Ry * Rx * Rz) and read back in 0..360.
#pragma once

#include <cstddef>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Quillmoor {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const;
  // Keeps the world pose when keepWorld is true (the default), else keeps the local values.
  void SetParent(Transform* parent, bool keepWorld = true);
  std::size_t childCount() const;
  Transform& GetChild(std::size_t index) const;

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& world);
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& degrees);
  // World scale as far as a scale can be read from a rotated, scaled chain.
  glm::vec3 lossyScale() const;

  // Turns by Euler angles about the object's own axes.
  void Rotate(const glm::vec3& degrees);

  const glm::mat4& LocalToWorldMatrix() const;
  glm::mat4 WorldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;
  glm::vec3 up() const { return TransformDirection({0, 1, 0}); }
  glm::vec3 forward() const { return TransformDirection({0, 0, 1}); }
  glm::vec3 right() const { return TransformDirection({1, 0, 0}); }

  // Euler helpers shared with anything else that speaks the same convention.
  static glm::quat EulerToQuat(const glm::vec3& degrees);
  static glm::vec3 QuatToEuler(const glm::quat& q);

 private:
  friend class GameObject;
  void MarkWorldDirty();

  GameObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable bool worldDirty_ = true;
};

}  // namespace Quillmoor
