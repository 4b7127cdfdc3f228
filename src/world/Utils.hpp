#pragma once

#include <cstdint>

#include "data/ZoneFlags.hpp"
#include "engine/Cell.hpp"
#include "engine/Vector2.hpp"
#include "engine/Vector3.hpp"

namespace tessera {

class Entity;
class Game;
class WorldTile;

// Geometry and mask helpers shared by the world rules.
class Utils {
 public:
  static constexpr std::int32_t kMissingTileDistance = 999999;
  static constexpr float kRadToDeg = 57.29578f;
  static constexpr std::size_t kRayHitBuffer = 250;

  // The cell of a point, saturated to the 32-bit range; a non-finite coordinate gives 0. Points
  // that arrive from the network must not make the conversion undefined.
  static Cell CellOf(Vector2 point);
  static bool IsFinite(Vector2 v);

  // Tile distance: Manhattan distance of the cells, 999999 when either tile is missing.
  static std::int32_t GetDistance(const WorldTile* a, const WorldTile* b);
  // Facing from one entity toward another along one axis; ties go to the vertical axis.
  static Vector2 GetDirection(const Entity& from, const Entity& to);
  static Vector2 GetDirection(Vector2 delta);
  // Degrees in (0, 360]: a zero angle reads 360.
  static float GetAngleWith(Vector3 a, Vector2 b);
  static float GetRadianWith(Vector3 a, Vector2 b);
  // No static scenery collider on the segment p1 -> p2 (the nearest 250 hits are examined).
  static bool InLineofSight(Game& game, Vector2 p1, Vector2 p2);

  static constexpr bool MaskHasFlag(std::uint32_t main, std::uint32_t f) { return tessera::MaskHasFlag(main, f); }
  static constexpr bool MaskHasNotFlag(std::uint32_t main, std::uint32_t f) { return tessera::MaskHasNotFlag(main, f); }
  static constexpr std::uint32_t MaskAddFlag(std::uint32_t main, std::uint32_t f) { return tessera::MaskAddFlag(main, f); }
  static constexpr std::uint32_t MaskClearFlag(std::uint32_t main, std::uint32_t f) { return tessera::MaskClearFlag(main, f); }
};

}  // namespace tessera
