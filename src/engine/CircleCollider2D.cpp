/*
 * Answers point and ray queries for a circle, deriving centre and radius from the object's
 * transform on each call.
 */
#include "engine/CircleCollider2D.hpp"

#include <algorithm>
#include <cmath>

namespace tessera {

float CircleCollider2D::worldRadius() const {
  Vector2 s = worldScale();
  // The larger scale keeps the shape round: radius 0.5 under scale (2, 3) becomes 1.5.
  return std::fabs(radius) * std::max(s.x, s.y);
}

Rect CircleCollider2D::bounds() const {
  float r = worldRadius();
  return Rect::Centered(worldCenter(), {2 * r, 2 * r});
}

bool CircleCollider2D::OverlapPoint(Vector2 point) const {
  float r = worldRadius();
  return (point - worldCenter()).sqrMagnitude() <= r * r;
}

std::optional<RaycastHit2D> CircleCollider2D::IntersectRay(Vector2 origin, Vector2 direction,
                                                           float maxDistance) const {
  const float r = worldRadius();
  if (r <= 0.0f) return std::nullopt;
  const Vector2 toOrigin = origin - worldCenter();
  const float c = toOrigin.sqrMagnitude() - r * r;
  auto* self = const_cast<CircleCollider2D*>(this);
  // An origin inside or on the rim hits at once, before maxDistance is looked at.
  if (c <= 0.0f) return RaycastHit2D{self, origin, -direction, 0.0f};
  // |origin + t d - centre|^2 = r^2 with |d| = 1: t^2 + 2bt + c = 0.
  const float b = Vector2::Dot(toOrigin, direction);
  const float discriminant = b * b - c;
  // From outside, a positive b means the ray points away from the centre.
  if (b > 0.0f || discriminant < 0.0f) return std::nullopt;
  // The smaller root is the entry: origin (-3, 0), direction (1, 0) and a unit circle at zero give
  // b = -3, c = 8, t = 2.
  const float t = -b - std::sqrt(discriminant);
  if (t > maxDistance) return std::nullopt;
  Vector2 point = origin + direction * t;
  return RaycastHit2D{self, point, (point - worldCenter()).normalized(), t};
}

}  // namespace tessera
