/*
 * Places a collider in the world, keeps it registered with the Game's Physics2D while enabled, and
 * tests pairs of shapes for overlap. Overlaps() picks the test from both shape() values, and
 * circles are compared by centre and radius, boxes by bounds().
 */
#include "engine/Collider2D.hpp"

#include <algorithm>
#include <cmath>

#include "engine/CircleCollider2D.hpp"
#include "engine/Game.hpp"
#include "engine/Physics2D.hpp"
#include "engine/Transform.hpp"

namespace tessera {
namespace {

bool boxCircle(const Rect& box, Vector2 center, float radius) {
  // Clamping gives the box point nearest the centre. For a box 0..2 on both axes, centre (3, 1)
  // and radius 1, that is (2, 1): the squared distance 1 is not below 1, so touching does not
  // count.
  Vector2 nearest{std::clamp(center.x, box.xMin(), box.xMax()), std::clamp(center.y, box.yMin(), box.yMax())};
  return (center - nearest).sqrMagnitude() < radius * radius;
}

}  // namespace

Collider2D::~Collider2D() {
  // The scene tears objects down without phases when its Game goes; leave quietly then.
  if (physics_ != nullptr) physics_->Forget(*this);
}

void Collider2D::OnEnable() { Physics2D::of(game()).Register(*this); }

void Collider2D::OnDisable() {
  if (physics_ != nullptr) physics_->Unregister(*this);
}

Vector2 Collider2D::worldScale() const {
  Vector3 s = transform().lossyScale();
  return {std::fabs(s.x), std::fabs(s.y)};
}

Vector2 Collider2D::worldCenter() const {
  Vector3 p = transform().position();
  Vector2 s = worldScale();
  // The scale is absolute, so mirroring an object does not flip its offset: position 10, offset 1,
  // scale -2 gives 12.
  return {p.x + offset.x * s.x, p.y + offset.y * s.y};
}

std::uint32_t Collider2D::layerBit() const {
  // A layer outside 0..31 matches no mask; shifting by it would be undefined. Layer 3 gives 8.
  return layer >= 0 && layer < 32 ? (1u << static_cast<std::uint32_t>(layer)) : 0u;
}

bool Collider2D::Overlaps(const Collider2D& other) const {
  const bool meCircle = shape() == Shape::Circle;
  const bool otherCircle = other.shape() == Shape::Circle;
  if (meCircle && otherCircle) {
    // The cast relies on Shape::Circle being reported only by CircleCollider2D or classes derived
    // from it.
    const auto& a = static_cast<const CircleCollider2D&>(*this);
    const auto& b = static_cast<const CircleCollider2D&>(other);
    float r = a.worldRadius() + b.worldRadius();
    return (a.worldCenter() - b.worldCenter()).sqrMagnitude() < r * r;
  }
  if (meCircle) {
    const auto& a = static_cast<const CircleCollider2D&>(*this);
    return boxCircle(other.bounds(), a.worldCenter(), a.worldRadius());
  }
  if (otherCircle) {
    const auto& b = static_cast<const CircleCollider2D&>(other);
    return boxCircle(bounds(), b.worldCenter(), b.worldRadius());
  }
  return bounds().Overlaps(other.bounds());
}

}  // namespace tessera
