/*
 * Checks which tiles a zone claims, judged by the tile's world position against the zone's
 * collider.
 */
#include "world/ZoneType.hpp"

#include <gtest/gtest.h>

#include "WorldFixture.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/Scene.hpp"
#include "world/WorldTile.hpp"

namespace tessera {
namespace {

TEST(ZoneType, ATileIsInTheZoneWhenTheAreaHoldsItsPoint) {
  testing::WorldFixture world;
  auto& area = world.game().scene().CreateObject("arena");
  area.transform().setPosition(Vector2{5, 5});
  auto& box = area.AddComponent<BoxCollider2D>();
  // Centred on (5, 5), the box covers 3 to 7 on both axes, so x 6.5 is inside and 7.5 is not.
  // Until colliderPvp is set, no tile is in the zone.
  box.size = {4, 4};
  auto& zone = area.AddComponent<ZoneType>();
  zone.flag = eZoneType::Pvp;
  WorldTile inside, outside;
  inside.worldPosition = {6.5f, 4.5f};
  outside.worldPosition = {7.5f, 5.5f};
  EXPECT_FALSE(zone.WorldTileInZone(inside)) << "no outline set yet";
  zone.colliderPvp = Ref<Collider2D>(box);
  EXPECT_TRUE(zone.WorldTileInZone(inside));
  EXPECT_FALSE(zone.WorldTileInZone(outside));
}

}  // namespace
}  // namespace tessera
