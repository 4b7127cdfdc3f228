/*
 * Turns world positions into cells, distances, facings and angles, and tests sight lines with a
 * physics ray. The helpers share no state but the ray's static hit buffer, which each sight query
 * reuses.
 */
#include "world/Utils.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/Collider2D.hpp"
#include "engine/Physics2D.hpp"
#include "engine/RaycastHit2D.hpp"
#include "world/Entity.hpp"
#include "world/WorldTile.hpp"

namespace tessera {

namespace {
// Floors rather than truncates, so -0.5 lands in cell -1 and not 0. The limits are compared in
// double because a float cannot hold INT32_MAX exactly.
std::int32_t saturatedFloor(float v) {
  if (!std::isfinite(v)) return 0;
  double f = std::floor(static_cast<double>(v));
  if (f <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (f >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<std::int32_t>(f);
}
}  // namespace

Cell Utils::CellOf(Vector2 p) { return {saturatedFloor(p.x), saturatedFloor(p.y)}; }
bool Utils::IsFinite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

std::int32_t Utils::GetDistance(const WorldTile* a, const WorldTile* b) {
  if (a == nullptr || b == nullptr) return kMissingTileDistance;
  // In 64 bits: cells far apart on a 32-bit grid must not wrap into a small distance.
  std::int64_t dx = std::llabs(static_cast<std::int64_t>(a->cellX) - b->cellX);
  std::int64_t dy = std::llabs(static_cast<std::int64_t>(a->cellY) - b->cellY);
  std::int64_t d = dx + dy;
  // Cells (0, 0) and (3, 4) are 7 apart. A real distance is capped at the value a missing tile
  // gives, which also keeps the cast in range.
  return d > kMissingTileDistance ? kMissingTileDistance : static_cast<std::int32_t>(d);
}

Vector2 Utils::GetDirection(const Entity& from, const Entity& to) {
  return GetDirection(to.position2D() - from.position2D());
}

Vector2 Utils::GetDirection(Vector2 d) {
  // A delta of (2, -2) is a tie, fails this strict test and reads as down.
  if (std::fabs(d.x) > std::fabs(d.y)) return d.x < 0 ? Vector2::left() : Vector2::right();
  if (d.y < 0) return Vector2::down();
  if (d.y > 0) return Vector2::up();
  return Vector2::zero();
}

float Utils::GetAngleWith(Vector3 a, Vector2 b) {
  float angle = GetRadianWith(a, b) * kRadToDeg;
  // The angle runs from b to a: atan2's -90 becomes 270, and 0 becomes 360.
  return angle <= 0.0f ? angle + 360.0f : angle;
}

float Utils::GetRadianWith(Vector3 a, Vector2 b) { return std::atan2(a.y - b.y, a.x - b.x); }

bool Utils::InLineofSight(Game& game, Vector2 p1, Vector2 p2) {
  // One buffer for every query, as the rules ask for no allocation per call.
  static std::array<RaycastHit2D, kRayHitBuffer> hits;
  Vector2 delta = p2 - p1;
  std::size_t count = Physics2D::of(game).Raycast(p1, delta, delta.magnitude(), hits);
  for (std::size_t i = 0; i < count; ++i) {
    if (hits[i].collider != nullptr && hits[i].collider->isStatic) return false;
  }
  return true;
}

}  // namespace tessera
