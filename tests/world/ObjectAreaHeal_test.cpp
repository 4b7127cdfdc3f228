/*
 * Checks whom a healing area on the ground heals, how often, by how much, and when it stops. The
 * fixture builds a five by five grid on the server; Stand puts entities on its tiles and Lay
 * spawns an area over cell (2, 2). Tests then advance the networked world in frames of 0.05
 * seconds and compare health. The grid has to be registered before Stand is called, since Stand
 * looks up its tile there.
 */
#include "world/ObjectAreaHeal.hpp"

#include <gtest/gtest.h>

#include "NetworkedWorld.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/GridManager.hpp"
#include "world/WorldObjectTemplates.hpp"
#include "world/WorldRegistry.hpp"
#include "world/WorldTile.hpp"

using namespace tessera;
using tessera::testing::NetworkedWorld;
using tessera::testing::TestEntity;

namespace {

// Players who never fight each other, as outside a PvP zone.
class Peaceful : public TestEntity {
 public:
  // Only the player case is overridden; for monsters and NPCs the answer is still TestEntity's.
  bool CanAttack(const Entity& other) const override { return !other.isPlayer() && TestEntity::CanAttack(other); }
};

class ObjectAreaHealTest : public ::testing::Test {
 protected:
  ObjectAreaHealTest() {
    WorldObjectTemplates::Register(world.server().scene());
    WorldObjectTemplates::Register(world.client().scene());
    Game::Scope scope(world.server());
    GridManager& grid = world.server().scene().CreateObject("Grid").AddComponent<GridManager>();
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 5; ++x) grid.CreateTile({x, y}, x, y);
    }
    WorldRegistry::of(world.server()).gridManager = Ref<GridManager>(grid);
  }
  // The cell must lie within 0 to 4 on both axes. The entity is placed by its tile alone: its
  // transform is left as created, and it is not spawned on the network.
  template <class E = Peaceful>
  E& Stand(TestEntity::Kind kind, Cell at, std::int32_t health) {
    Game::Scope scope(world.server());
    auto& e = world.server().scene().CreateObject("Someone").AddComponent<E>();
    e.kind = kind;
    e.healthMaxOverride = 100;
    e.setHealth(health);
    WorldRegistry::of(world.server()).gridManager->TileAt(at)->AddEntity(e);
    return e;
  }
  // The area is fully set up before Spawn, so its first frame already sees the owner, reach and
  // timings. The Ref kept in areaObject lets a test notice the area's removal, which the returned
  // reference cannot show.
  ObjectAreaHeal& Lay(Entity& owner, double lifetime, float tick) {
    Game::Scope scope(world.server());
    GameObject* o = world.server().scene().Instantiate(WorldObjectTemplates::kHealArea, Vector3(2.5f, 2.5f, 0.0f));
    auto* area = o->GetComponent<ObjectAreaHeal>();
    area->entityOwner = Ref<Entity>(owner);
    area->heal = 10;
    area->size = 1;
    area->tick = tick;
    area->timer = lifetime;
    EXPECT_TRUE(NetworkServer::Of(world.server()).Spawn(*o));
    areaObject = Ref<GameObject>(*o);
    return *area;
  }

  // Declared before areaObject, so the Ref is destroyed while the world still exists.
  NetworkedWorld world;
  Ref<GameObject> areaObject;
};

TEST_F(ObjectAreaHealTest, EachPulseHealsTheOwnersAlliesInReachAndNoOneElse) {
  Peaceful& priest = Stand(TestEntity::Kind::Player, {2, 2}, 50);
  Peaceful& ally = Stand(TestEntity::Kind::Player, {2, 3}, 40);          // one step away
  // This is a diagonal neighbour: a square reach of size 1 would include it, a count of steps does
  // not.
  Peaceful& far = Stand(TestEntity::Kind::Player, {3, 3}, 40);           // two steps: out of reach
  Peaceful& monster = Stand(TestEntity::Kind::Monster, {1, 2}, 40);      // an enemy
  Peaceful& npc = Stand(TestEntity::Kind::Npc, {2, 1}, 40);
  Peaceful& full = Stand(TestEntity::Kind::Player, {3, 2}, 100);
  ObjectAreaHeal& area = Lay(priest, 10.0, 1.0f);
  world.Tick();
  EXPECT_EQ(priest.health(), 60) << "the first pulse as it lands";
  EXPECT_EQ(ally.health(), 50);
  EXPECT_EQ(far.health(), 40);
  EXPECT_EQ(monster.health(), 40);
  EXPECT_EQ(npc.health(), 40);
  EXPECT_EQ(full.health(), 100);
  EXPECT_EQ(ally.damageCalls.back(), (std::pair<std::int32_t, DamageType>{10, DamageType::Heal}));
  world.Tick(10);  // half a second: no second pulse yet
  EXPECT_EQ(ally.health(), 50);
  // That makes 22 frames, or 1.1 seconds, just past the one-second tick: the second pulse has come
  // and the third is far off.
  world.Tick(11);
  EXPECT_EQ(ally.health(), 60) << "one pulse a tick";
  // The count matches the three players in reach, with the one at full health among them although
  // its health does not change.
  EXPECT_EQ(area.targetList.size(), 3u);
}

TEST_F(ObjectAreaHealTest, AHealNeverPassesTheMaximumAndTheAreaGoesAtItsEnd) {
  Peaceful& priest = Stand(TestEntity::Kind::Player, {2, 2}, 95);
  Lay(priest, 1.0, 0.25f);
  world.Tick();
  EXPECT_EQ(priest.health(), 100);
  EXPECT_EQ(priest.damageCalls.back().first, 5) << "what it really healed is shown";
  // Forty frames are two seconds, twice the area's lifetime, so the bound is reached only if the
  // area fails to go.
  for (int i = 0; i < 40 && areaObject.get() != nullptr; ++i) world.Tick();
  EXPECT_EQ(areaObject.get(), nullptr);
}

TEST_F(ObjectAreaHealTest, AnAreaWhoseOwnerLeftHealsNoOne) {
  // The ally stands on the area's own cell, so distance cannot be why it stays at 40.
  Peaceful& ally = Stand(TestEntity::Kind::Player, {2, 2}, 40);
  Peaceful& priest = Stand(TestEntity::Kind::Player, {0, 0}, 40);
  Lay(priest, 5.0, 0.25f);
  {
    Game::Scope scope(world.server());
    world.server().scene().Destroy(priest.gameObject());
  }
  // Half a second spans two ticks of 0.25, and the owner was gone before the first frame, so not
  // even the landing pulse may heal.
  world.Tick(10);
  EXPECT_EQ(ally.health(), 40);
}

}  // namespace
