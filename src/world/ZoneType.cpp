/*
 * Tests a tile's world position against the zone's collider; without a collider, no tile matches.
 */
#include "world/ZoneType.hpp"

#include "engine/Collider2D.hpp"
#include "world/WorldTile.hpp"

namespace tessera {

bool ZoneType::WorldTileInZone(const WorldTile& tile) const {
  Collider2D* area = colliderPvp.get();
  return area != nullptr && area->OverlapPoint(tile.worldPosition);
}

}  // namespace tessera
