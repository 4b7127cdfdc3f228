/*
 * Exercises a map tile as the place where entities meet: who is counted on it, who blocks it, what
 * happens to a player who arrives, and how targets are searched for through neighbouring tiles.
 * Tiles are built by hand, and Row links several into a line for the range searches. The last two
 * cases cover drops from both ends, a player looking for drops and a drop looking for players,
 * using the lists kept in the game's WorldRegistry.
 */
#include "world/WorldTile.hpp"

#include <gtest/gtest.h>

#include "WorldFixture.hpp"
#include "engine/Cell.hpp"
#include "engine/Scene.hpp"
#include "world/EventTile.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {
namespace {

using testing::TestEntity;
using Kind = TestEntity::Kind;

class RecordingEvent : public EventTile {
 public:
  // Must be set before the event can fire, since TriggerEvent uses it without a null check.
  std::vector<std::string>* log = nullptr;
  std::string tag;
  void TriggerEvent(Entity& e) override { log->push_back(tag + ":" + e.name()); }
};

// A row of tiles 0..n-1 along x, each the neighbour of the next (left first, then right).
struct Row {
  // Held by pointer so that each tile keeps its address, which the neighbour lists store.
  std::vector<std::unique_ptr<WorldTile>> tiles;
  explicit Row(int n) {
    for (int i = 0; i < n; ++i) {
      auto t = std::make_unique<WorldTile>();
      t->cellX = i;
      t->worldPosition = Cell{i, 0}.center();
      tiles.push_back(std::move(t));
    }
    // A second pass, because a tile can be linked to its right neighbour only once that one
    // exists. In a row of three, the middle tile lists 0, then 2.
    for (int i = 0; i < n; ++i) {
      if (i > 0) tiles[i]->myNeighbours.push_back(tiles[i - 1].get());
      if (i + 1 < n) tiles[i]->myNeighbours.push_back(tiles[i + 1].get());
    }
  }
  WorldTile& operator[](int i) { return *tiles[static_cast<std::size_t>(i)]; }
};

class WorldTileTest : public ::testing::Test {
 protected:
  testing::WorldFixture world;
};

TEST_F(WorldTileTest, AddCountsByKindOnceAndSetsTheEntitysTile) {
  WorldTile tile;
  auto& monster = world.Spawn(Kind::Monster);
  auto& npc = world.Spawn(Kind::Npc);
  auto& player = world.Spawn(Kind::Player);
  auto& chest = world.Spawn(Kind::Chest);
  // The monster is in the list twice. The second add must change neither the entity list nor the
  // counts.
  for (Entity* e : {static_cast<Entity*>(&monster), static_cast<Entity*>(&npc), static_cast<Entity*>(&player),
                    static_cast<Entity*>(&chest), static_cast<Entity*>(&monster)}) {
    tile.AddEntity(*e);
  }
  EXPECT_EQ(tile.entities.size(), 4u);
  // The npc counts as a monster, which gives 2. The chest is held on the tile but raises neither
  // count.
  EXPECT_EQ(tile.countMonster, 2);
  EXPECT_EQ(tile.countPlayer, 1);
  EXPECT_EQ(tile.playerNumber(), 1);
  EXPECT_EQ(chest.currentWorldTile, &tile);

  tile.RemoveEntity(player);
  tile.RemoveEntity(npc);
  // Removing an entity that is already gone must not lower the count again: it goes from 2 to 1,
  // not to 0.
  tile.RemoveEntity(npc);
  EXPECT_EQ(tile.countPlayer, 0);
  EXPECT_EQ(tile.countMonster, 1);
  EXPECT_EQ(player.currentWorldTile, &tile) << "unregistering leaves the entity's own tile alone";
}

TEST_F(WorldTileTest, APlayerArrivingTakesTheZoneFlagsAndTriggersEventsInOrder) {
  WorldTile tile;
  tile.flags = eZoneType::Pvp | eZoneType::Dungeon;
  std::vector<std::string> log;
  auto& holder = world.game().scene().CreateObject("events");
  auto& first = holder.AddComponent<RecordingEvent>();
  auto& second = holder.AddComponent<RecordingEvent>();
  first.log = second.log = &log;
  first.tag = "a";
  second.tag = "b";
  tile.AddEventTile(first);
  tile.AddEventTile(second);
  EXPECT_TRUE(tile.hasEvent());

  auto& monster = world.Spawn(Kind::Monster, {}, "wolf");
  auto& player = world.Spawn(Kind::Player, {}, "hero");
  tile.AddEntity(monster);
  tile.AddEntity(player);
  EXPECT_EQ(player.zone, eZoneType::Pvp | eZoneType::Dungeon);
  // Zone flags and events are for players: the monster arrived first, yet it took no flags and
  // left nothing in the log.
  EXPECT_EQ(monster.zone, eZoneType::None);
  EXPECT_EQ(log, (std::vector<std::string>{"a:hero", "b:hero"}));

  tile.RemoveEventTile(first);
  // The hero has to leave and come back to count as a new arrival. With the first event removed
  // this adds one entry, making three in all.
  tile.RemoveEntity(player);
  tile.AddEntity(player);
  EXPECT_EQ(log.back(), "b:hero");
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(WorldTileTest, PruningADestroyedEntryKeepsTheLiveMonstersStandingThere) {
  WorldTile tile;
  auto& wolf = world.Spawn(Kind::Monster);
  auto& ghost = world.Spawn(Kind::Monster);
  auto& bear = world.Spawn(Kind::Monster);
  auto& hero = world.Spawn(Kind::Player);
  for (Entity* e : {static_cast<Entity*>(&wolf), static_cast<Entity*>(&ghost), static_cast<Entity*>(&bear),
                    static_cast<Entity*>(&hero)}) {
    tile.AddEntity(*e);
  }
  world.game().scene().Destroy(ghost.gameObject());
  // Destroy is followed by a flush so that the object is really gone, and the tile's entry no
  // longer leads to an entity that could be asked for its kind.
  world.game().scene().FlushDestroyed();

  // No explicit clean-up call is made: by the time this returns, the ghost must be off the list.
  // The count has to drop from 3 to 2 and the remaining entries must keep their order.
  EXPECT_FALSE(tile.isWalkable(false, false)) << "the wolf and the bear still block the tile";
  ASSERT_EQ(tile.entities.size(), 3u);
  EXPECT_EQ(tile.entities[0].get(), &wolf);
  EXPECT_EQ(tile.entities[1].get(), &bear);
  EXPECT_EQ(tile.countMonster, 2);
  EXPECT_EQ(tile.countPlayer, 1);
}

TEST_F(WorldTileTest, PruningDropsTheDeadAndThoseWhoLeft) {
  WorldTile tile, elsewhere;
  auto& dead = world.Spawn(Kind::Monster);
  auto& left = world.Spawn(Kind::Player);
  auto& stays = world.Spawn(Kind::Player);
  tile.AddEntity(dead);
  tile.AddEntity(left);
  tile.AddEntity(stays);
  dead.setHealth(0);
  // Set directly, without RemoveEntity, so the old tile still lists this player until
  // CheckTileEntities compares each entry's current tile with itself.
  left.currentWorldTile = &elsewhere;
  tile.CheckTileEntities();
  ASSERT_EQ(tile.entities.size(), 1u);
  EXPECT_EQ(tile.entities[0].get(), &stays);
  EXPECT_EQ(tile.countMonster, 0);
  EXPECT_EQ(tile.countPlayer, 1);
}

TEST_F(WorldTileTest, Walkability) {
  struct Case {
    const char* name;
    bool walkable;
    Kind occupant;  // Other = nobody
    eZoneType flags;
    bool avoidPlayer;
    bool inPvpTimer;
    bool expected;
  };
  // A monster or npc blocks whatever the arguments. Players and chests block when avoidPlayer is
  // set. With the pvp timer running, the tile needs Pvp or FriendlyPvp among its flags. Village
  // beside FriendlyPvp does no harm, but Village alone or no zone at all refuses entry.
  const Case cases[] = {
      {"blocked cell", false, Kind::Other, eZoneType::None, false, false, false},
      {"empty", true, Kind::Other, eZoneType::None, false, false, true},
      {"monster blocks", true, Kind::Monster, eZoneType::None, false, false, false},
      {"npc blocks", true, Kind::Npc, eZoneType::None, false, false, false},
      {"player ignored", true, Kind::Player, eZoneType::None, false, false, true},
      {"player avoided", true, Kind::Player, eZoneType::None, true, false, false},
      {"chest avoided", true, Kind::Chest, eZoneType::None, true, false, false},
      {"pvp timer, village", true, Kind::Other, eZoneType::Village, false, true, false},
      {"pvp timer, friendly pvp", true, Kind::Other, eZoneType::FriendlyPvp | eZoneType::Village, false, true, true},
      {"pvp timer, pvp", true, Kind::Other, eZoneType::Pvp, false, true, true},
      {"pvp timer, no zone", true, Kind::Other, eZoneType::None, false, true, false},
  };
  for (const Case& c : cases) {
    // A fresh tile for each case, so that occupants and counts do not carry over.
    WorldTile tile;
    tile.walkable = c.walkable;
    tile.flags = c.flags;
    if (c.occupant != Kind::Other) tile.AddEntity(world.Spawn(c.occupant));
    EXPECT_EQ(tile.isWalkable(c.avoidPlayer, c.inPvpTimer), c.expected) << c.name;
  }
}

TEST_F(WorldTileTest, AttackableEntitySkipsTheDeadTheUnattackableAndNeedsAnAttacker) {
  WorldTile tile;
  auto& attacker = world.Spawn(Kind::Player);
  auto& chest = world.Spawn(Kind::Chest);
  auto& dead = world.Spawn(Kind::Monster);
  auto& wolf = world.Spawn(Kind::Monster);
  tile.AddEntity(chest);
  tile.AddEntity(dead);
  tile.AddEntity(wolf);
  // Killed after being added, so it is still on the tile's list when the search runs and has to be
  // passed over to reach the wolf.
  dead.setHealth(0);
  EXPECT_EQ(tile.GetAttackableEntity(nullptr), nullptr);
  EXPECT_EQ(tile.GetAttackableEntity(&attacker), &wolf);
  // Without an attacker there is no list at all, which differs from an empty list. With one, the
  // list holds the chest but not the dead monster.
  EXPECT_FALSE(tile.GetNoneAttackableEntity(nullptr).has_value());
  auto none = tile.GetNoneAttackableEntity(&attacker);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(*none, (std::vector<Entity*>{&chest}));
}

TEST_F(WorldTileTest, RangeCountsNeighbourHopsAndSkipsTheSearchedTile) {
  Row row(4);
  auto& attacker = world.Spawn(Kind::Player);
  auto& onSelf = world.Spawn(Kind::Monster);
  auto& twoAway = world.Spawn(Kind::Monster);
  row[0].AddEntity(onSelf);
  row[2].AddEntity(twoAway);
  EXPECT_EQ(row[0].GetAttackableEntityInRange(0, &attacker), nullptr);
  EXPECT_EQ(row[0].GetAttackableEntityInRange(1, &attacker), nullptr) << "the tile itself is not examined";
  // Two hops go from tile 0 to tile 1 and, as the left neighbour is listed first, straight back to
  // tile 0. The monster there is found before the one on tile 2.
  EXPECT_EQ(row[0].GetAttackableEntityInRange(2, &attacker), &onSelf) << "reached again through a neighbour";
  // Both monsters are one hop from tile 1. Tile 0 comes first in its neighbour list, so the one
  // there wins.
  EXPECT_EQ(row[1].GetAttackableEntityInRange(1, &attacker), &onSelf) << "neighbours in list order";
  EXPECT_EQ(row[3].GetAttackableEntityInRange(1, &attacker), &twoAway);
  auto& entity = world.Spawn(Kind::Player);
  // An entity that stands on no tile has nowhere to search from and must get null instead of a
  // crash.
  entity.currentWorldTile = nullptr;
  EXPECT_EQ(entity.GetAttackableEntityInRange(5), nullptr);
}

TEST_F(WorldTileTest, CollectingHoldsAnEntityOnceInTheOrderCollected) {
  Row row(5);
  auto& attacker = world.Spawn(Kind::Player);
  auto& left = world.Spawn(Kind::Monster);
  auto& right = world.Spawn(Kind::Monster);
  row[1].AddEntity(left);
  row[3].AddEntity(right);
  // From tile 2 at range 3, tiles 1 and 3 are visited several times.
  row[2].GetAttackableListEntityInRange(3, &attacker);
  // The result is left in a static set shared by all tiles, so read it before the next query
  // replaces it. Tile 1 is listed before tile 3, so left comes first.
  EXPECT_EQ(WorldTile::entityListInRange.values(), (std::vector<Entity*>{&left, &right}));
  row[2].GetAttackableListEntityInRange(0, &attacker);
  EXPECT_TRUE(WorldTile::entityListInRange.empty()) << "a new query starts from an empty set";

  EXPECT_EQ(row[0].GetEntityAttackableRandomInRange(1, &attacker), &left);
  EXPECT_EQ(row[4].GetEntityAttackableRandomInRange(0, &attacker), nullptr);
  bool sawLeft = false, sawRight = false;
  // Both targets have to turn up. If the choice is even, missing one of them in 64 draws has a
  // chance of about 1 in 2 to the 63rd.
  for (int i = 0; i < 64; ++i) {
    Entity* e = row[2].GetEntityAttackableRandomInRange(1, &attacker);
    sawLeft |= e == &left;
    sawRight |= e == &right;
    ASSERT_TRUE(e == &left || e == &right);
  }
  EXPECT_TRUE(sawLeft && sawRight);
}

TEST_F(WorldTileTest, HasNeighbourIsMembership) {
  Row row(3);
  EXPECT_TRUE(row[1].HasNeighbour(&row[0]));
  // Tile 2 is two hops from tile 0, so it is not in its list.
  EXPECT_FALSE(row[0].HasNeighbour(&row[2]));
  EXPECT_FALSE(row[0].HasNeighbour(nullptr));
  row[0].gCost = 3;
  row[0].hCost = 4;
  EXPECT_EQ(row[0].fCost(), 7);
}

TEST_F(WorldTileTest, GoldIsPickedUpOnEnteringWithinOneUnitForTheRightPlayer) {
  auto& registry = WorldRegistry::of(world.game());
  auto& hero = world.Spawn(Kind::Player, {0.5f, 0.5f});
  // Exactly 1.0 away from the hero, which still counts. The next drop is 1.1 away and does not,
  // and the third lies at the hero's feet but is attributed to player 9.
  auto& atOne = world.Drop({1.5f, 0.5f});
  auto& tooFar = world.Drop({1.6f, 0.5f});
  auto& someoneElses = world.Drop({0.5f, 0.5f}, 9);
  for (auto* d : {&atOne, &tooFar, &someoneElses}) registry.onlineGoldDrop.push_back(DropHandle::Of(*d));
  auto& stamina = world.Drop({0.5f, 1.0f});
  registry.onlineStaminaDrop.push_back(DropHandle::Of(stamina));

  WorldTile tile;
  // Arriving on the tile is what sets off the pick-up. The tile is given no position: distance is
  // measured from the hero. Gold is expected before stamina.
  tile.AddEntity(hero);
  EXPECT_EQ(hero.picked, (std::vector<WorldDrop*>{&atOne, &stamina}));

  // Stands where the hero stood, so distance is not what keeps this player from picking anything
  // up.
  auto& dead = world.Spawn(Kind::Player, {0.5f, 0.5f});
  dead.setHealth(0);
  WorldTile::CheckGoldDropInRange(dead);
  EXPECT_TRUE(dead.picked.empty());
}

TEST_F(WorldTileTest, ADropLooksForTheFirstOnlinePlayerStrictlyWithinOneUnit) {
  auto& registry = WorldRegistry::of(world.game());
  WorldTile tile;
  // Exactly 1.0 away, which is too far here, whereas a player looking for drops does accept that
  // distance.
  auto& atOne = world.Spawn(Kind::Player, {1.5f, 0.5f});
  auto& noTile = world.Spawn(Kind::Player, {0.5f, 0.5f});
  auto& gone = world.Spawn(Kind::Player, {0.5f, 0.5f});
  auto& near = world.Spawn(Kind::Player, {0.75f, 0.5f});
  auto& nearToo = world.Spawn(Kind::Player, {0.5f, 0.5f});
  // Assigned directly instead of through AddEntity, so no arrival code runs. noTile is left out
  // and must be skipped although it stands on the drop.
  for (auto* p : {&atOne, &near, &nearToo, &gone}) p->currentWorldTile = &tile;
  std::uint32_t id = 1;
  // This order decides the result. The walk passes the first two, logs the destroyed one and goes
  // on, then stops at near, 0.25 away, although nearToo is closer.
  for (auto* p : {&atOne, &noTile, &gone, &near, &nearToo}) registry.AddOnlinePlayer(id++, *p);
  world.game().scene().Destroy(gone.gameObject());
  world.game().scene().FlushDestroyed();

  auto& drop = world.Drop({0.5f, 0.5f});
  // A null drop must be accepted and change nothing.
  WorldTile::CheckPlayerGoldDropInRange(nullptr);
  WorldTile::CheckPlayerGoldDropInRange(&drop);
  EXPECT_TRUE(atOne.picked.empty());
  EXPECT_TRUE(noTile.picked.empty());
  EXPECT_EQ(near.picked.size(), 1u);
  EXPECT_TRUE(nearToo.picked.empty()) << "the walk stops at the first taker";
  EXPECT_TRUE(world.game().log().contains("Player NULL on list"));
}

}  // namespace
}  // namespace tessera
