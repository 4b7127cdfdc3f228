/*
 * Stores only local values and derives world ones by recursing up the parent chain on each call,
 * so moving a parent needs no update of its children.
 */
#include "engine/Transform.hpp"

#include <algorithm>

#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"

namespace tessera {

Vector3 Transform::position() const {
  if (parent_ == nullptr) return localPosition_;
  // Scale, then rotate, then translate: local x 3 under an unrotated parent at x 10 with scale 2
  // gives 16. setPosition undoes these steps in reverse.
  return parent_->position() + parent_->rotation() * Vector3::Scale(parent_->lossyScale(), localPosition_);
}

void Transform::setPosition(Vector3 p) {
  if (parent_ == nullptr) {
    localPosition_ = p;
    return;
  }
  Vector3 local = parent_->rotation().inverse() * (p - parent_->position());
  Vector3 s = parent_->lossyScale();
  // An axis the parent scales to zero cannot be inverted, so its local value becomes 0.
  localPosition_ = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

Quaternion Transform::rotation() const {
  return parent_ == nullptr ? localRotation_ : parent_->rotation() * localRotation_;
}

void Transform::setRotation(Quaternion r) {
  localRotation_ = parent_ == nullptr ? r : parent_->rotation().inverse() * r;
}

Vector3 Transform::lossyScale() const {
  return parent_ == nullptr ? localScale_ : Vector3::Scale(parent_->lossyScale(), localScale_);
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

bool Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return true;
  // IsChildOf counts the transform itself, so this refuses self-parenting as well as cycles, which
  // would make the recursion endless.
  if (parent != nullptr && parent->IsChildOf(*this)) return false;
  // Read before parent_ changes, since both are computed through the old parent.
  Vector3 world = position();
  Quaternion worldRotation = rotation();
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  gameObject().scene().NoteHierarchyChange();
  if (keepWorld) {
    setPosition(world);
    setRotation(worldRotation);
  }
  return true;
}

std::size_t Transform::siblingIndex() const {
  if (parent_ == nullptr) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<std::size_t>(it - parent_->children_.begin());
}

}  // namespace tessera
