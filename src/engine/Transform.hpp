#pragma once

#include <vector>

#include "engine/Quaternion.hpp"
#include "engine/Vector3.hpp"

namespace tessera {

class GameObject;

// Position, rotation and scale of one object, relative to its parent.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vector3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vector3 p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(Quaternion r) { localRotation_ = r; }
  Vector3 localScale() const { return localScale_; }
  void setLocalScale(Vector3 s) { localScale_ = s; }

  // World-space values, through the parent chain.
  Vector3 position() const;
  void setPosition(Vector3 p);
  Quaternion rotation() const;
  void setRotation(Quaternion r);
  Vector3 lossyScale() const;

  Transform* parent() const { return parent_; }
  // Re-parents, keeping the world position when `keepWorld` is true. A parent that would make
  // a cycle is refused.
  bool SetParent(Transform* parent, bool keepWorld = true);
  const std::vector<Transform*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  Transform* GetChild(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  std::size_t siblingIndex() const;
  bool IsChildOf(const Transform& other) const;

 private:
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  Quaternion localRotation_ = Quaternion::identity();
  Vector3 localScale_ = Vector3::one();
};

}  // namespace tessera
