/*
 * Starts a GameServer inside the test process, with its database in a temporary directory, and
 * checks its rules for spawns, paths, monster behaviour, visibility, experience and hits. The
 * tests drive time themselves in steps of 0.05 s through ticks(), which steps the server first and
 * then the client if there is one. Tests that need a player call addPlayer, which signs in a
 * headless client over TCP, finds the server's own object for it by net id and warps it to a cell.
 * Expectations are then read mostly from the server's components. Direct changes such as setHealth
 * or AddExperience run inside a Game::Scope for the server's game.
 */
#include "server/ServerMonster.hpp"

#include <gtest/gtest.h>

#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "server/GameServer.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerCombat.hpp"
#include "engine/Random.hpp"
#include "server/ServerTemplates.hpp"
#include "server/ServerWorld.hpp"
#include "server/WorldMap.hpp"
#include "HeadlessClient.hpp"
#include "server/TempDir.hpp"
#include "world/WorldTile.hpp"
#include "data/ExperienceRules.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "netcode/NetworkClient.hpp"
#include "player/Player.hpp"

using namespace tessera;

namespace {

// A started server with its spawned world, and a player standing in it without a client.
class ServerRules : public ::testing::Test {
 protected:
  ServerRules() {
    ServerSettings s = ServerSettings::Defaults();
    s.httpPort = 0;
    // Port 0 lets the system pick a free port; addPlayer asks tcpPort() for the one in use.
    s.tcpPort = 0;
    s.enetPort = 0;
    s.databasePath = dir.file("server.db");
    s.sharedSecretsFile = dir.file("secrets.json");
    server = std::make_unique<GameServer>(s);
    server->start();
    ticks(1);
    Game::Scope scope(server->game());
    for (auto& [id, identity] : NetworkServer::Of(server->game()).spawned().all()) {
      if (auto* m = identity->gameObject().GetComponent<ServerMonster>()) monsters.push_back(m);
    }
  }
  // The client goes first, while the server it is connected to still exists.
  ~ServerRules() override { client.reset(); }

  ServerWorld& world() { return server->serverWorld(); }
  // Twenty ticks make one simulated second, so ticks(60) is three seconds.
  void ticks(int n) {
    for (int i = 0; i < n; ++i) {
      server->tick(0.05);
      if (client) client->tick(0.05);
    }
  }
  Cell home(const ServerMonster& m) { return {m.startTile->cellX, m.startTile->cellY}; }
  // A walkable cell next to `c` that nothing stands on.
  Cell freeNeighbour(Cell c) {
    // Tried in this order, and the first free cell wins: for (5,5) that is (6,5), then (4,5),
    // (5,6) and (5,4).
    for (Cell d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
      Cell n{c.x + d.x, c.y + d.y};
      if (world().map().isWalkable(n) && !world().blockedByCreature(n, nullptr)) return n;
    }
    // Marks the test as failed but does not stop it; the caller goes on with `c` itself.
    ADD_FAILURE() << "no free neighbour";
    return c;
  }
  // A signed-in player (a headless client observes the world around it) standing on `at`.
  ServerPlayer& addPlayer(Cell at) {
    client = std::make_unique<test::HeadlessClient>(test::HeadlessClient::Options{.account = "probe"});
    EXPECT_TRUE(client->connect(server->tcpPort()));
    EXPECT_TRUE(test::Eventually([&] { return client->inWorld(); }, [&] { ticks(1); }));
    // The client's player and the server's are separate objects that share a net id, which is how
    // the server's one is found here.
    NetworkIdentity* id = NetworkServer::Of(server->game()).spawned().Find(client->player()->netIdentity()->netId());
    auto* p = id->gameObject().GetComponent<ServerPlayer>();
    move(*p, at);
    ticks(20);  // the observers follow within the rebuild interval
    return *p;
  }
  // Sets the world's record of the cell and the movement position together, so that the two agree
  // on where the entity stands.
  void move(Entity& e, Cell to) {
    Game::Scope scope(server->game());
    world().place(e, to);
    e.movementManager->Warp(to.center());
  }

  // Declared before the server, so it is destroyed after it: the database file lies in this
  // directory.
  TempDir dir;
  std::unique_ptr<GameServer> server;
  std::vector<ServerMonster*> monsters;
  std::unique_ptr<test::HeadlessClient> client;
};

TEST_F(ServerRules, TheMapsSpawnsArePopulatedOnTheirTiles) {
  ASSERT_FALSE(monsters.empty());
  for (ServerMonster* m : monsters) {
    // Fatal, because the next check reads through the tile pointer.
    ASSERT_NE(m->currentWorldTile, nullptr) << m->gameObject().name();
    EXPECT_TRUE(m->currentWorldTile->walkable);
    EXPECT_EQ(m->health(), m->healthMax());
    EXPECT_GT(m->healthMax(), 0);
  }
  GridManager* grid = world().grid();
  ASSERT_NE(grid, nullptr);
  WorldTile* tile = monsters.front()->currentWorldTile;
  EXPECT_LE(tile->myNeighbours.size(), 4u);
  ASSERT_FALSE(tile->myNeighbours.empty());
  EXPECT_EQ(tile->myNeighbours.front()->cellY, tile->cellY + 1) << "neighbours start upward when there is one";
}

TEST_F(ServerRules, APathGoesAroundAMonsterAndNeverThroughIt) {
  ServerMonster& m = *monsters.front();
  Cell at = ServerWorld::cellOf(m);
  ServerPlayer& p = addPlayer(freeNeighbour(at));
  // Mirrors the player's cell across the monster's: with the player on (5,5) and the monster on
  // (6,5), `beyond` is 6 + (6 - 5) = 7, so (7,5).
  Cell from = ServerWorld::cellOf(p);
  // Straight through the monster's cell and one beyond.
  Cell beyond{at.x + (at.x - from.x), at.y + (at.y - from.y)};
  if (!world().map().isWalkable(beyond)) GTEST_SKIP() << "no straight line here";
  std::vector<Cell> path = world().pathFor(p, beyond, false);
  for (Cell c : path) EXPECT_FALSE(c == at) << "stepped on the monster";
  EXPECT_TRUE(world().pathFor(p, at, false).empty()) << "the monster's own cell is no goal";
}

TEST_F(ServerRules, AMonsterAttacksAPlayerBesideItAndGivesUpBeyondItsFollowDistance) {
  ServerMonster& m = *monsters.front();
  ServerPlayer& p = addPlayer(freeNeighbour(ServerWorld::cellOf(m)));
  // The health at this moment, which need not be the maximum: addPlayer has already run 20 ticks
  // with the player beside the monster.
  std::int32_t full = p.health();
  ticks(60);
  EXPECT_EQ(m.target(), &p) << "aggro on a player within reach";
  EXPECT_LT(p.health(), full) << "and attacked";
  // Far away from the monster's home: it lets go and walks back.
  Cell far = home(m);
  // Takes the first walkable cell 30 to 79 columns along the home row; if none is found, `far`
  // stays at home and the assertion after the loop stops the test.
  for (int dx = 30; dx < 80; ++dx) {
    Cell c{home(m).x + dx, home(m).y};
    if (world().map().isWalkable(c)) {
      far = c;
      break;
    }
  }
  ASSERT_FALSE(far == home(m));
  move(p, far);
  // Ten simulated seconds, to drop the target and to walk home.
  ticks(200);
  EXPECT_EQ(m.target(), nullptr);
  EXPECT_LE(ServerWorld::cellOf(m).distance(home(m)), 2) << "back near its spawn";
}

TEST_F(ServerRules, AWanderingMonsterStaysNearItsSpawn) {
  ServerMonster& m = *monsters.front();
  // Set before the player arrives, so that the monster wanders instead of chasing.
  m.aggroDistance = 0;
  // Two steps out: the monster blocks its own cell, so the second step cannot lead back onto it.
  // From (5,5) this gives (6,5) and then (7,5), which leaves a cell between the two.
  addPlayer(freeNeighbour(freeNeighbour(ServerWorld::cellOf(m))));
  m.moveProbability = 5.0f;  // wanders almost every tick
  int moved = 0;
  Cell last = ServerWorld::cellOf(m);
  // Checked after each single tick, since a jump of two cells would not show up in a longer
  // stretch.
  for (int i = 0; i < 400; ++i) {
    ticks(1);
    Cell now = ServerWorld::cellOf(m);
    if (!(now == last)) ++moved;
    EXPECT_LE(now.distance(last), 1) << "one cell at a time";
    // Its goals lie within moveDistance; the way to one may step round a rock, a cell or two out.
    EXPECT_LE(now.distance(home(m)), static_cast<int>(m.moveDistance) + 2);
    last = now;
  }
  EXPECT_GT(moved, 0);
}

TEST_F(ServerRules, ADeadMonsterHidesAndRespawnsAtFullHealth) {
  ServerMonster& m = *monsters.front();
  m.aggroDistance = 0;
  addPlayer(freeNeighbour(freeNeighbour(ServerWorld::cellOf(m))));
  {
    Game::Scope scope(server->game());
    m.setHealth(0);
  }
  ticks(1);
  EXPECT_EQ(m.state(), "DEAD");
  // Seconds times 20 ticks, with two to spare: a deathTime of 3 gives 62 ticks.
  ticks(static_cast<int>(m.deathTime * 20) + 2);
  EXPECT_TRUE(m.IsHidden() || m.state() == "IDLE");
  // The factor 1.2 leaves room for a respawn that takes up to a fifth longer than respawnTime: 10
  // s gives 242 ticks.
  ticks(static_cast<int>(m.respawnTime * 1.2 * 20) + 2);
  EXPECT_NE(m.state(), "DEAD");
  EXPECT_EQ(m.health(), m.healthMax());
  EXPECT_FALSE(m.IsHidden());
}

TEST_F(ServerRules, AClientSeesOnlyWhatIsNearItsPlayer) {
  ServerPlayer& p = addPlayer(freeNeighbour(ServerWorld::cellOf(*monsters.front())));
  ticks(20);
  std::size_t seen = 0;
  for (ServerMonster* m : monsters) {
    bool visible = client->client().spawned().Find(m->netIdentity()->netId()) != nullptr;
    Cell a = ServerWorld::cellOf(*m), b = ServerWorld::cellOf(p);
    // Nearness is a square, not a circle: both the column and the row distance must be within the
    // radius.
    bool near = std::abs(a.x - b.x) <= GameServer::kInterestRadiusCells && std::abs(a.y - b.y) <= GameServer::kInterestRadiusCells;
    if (visible) ++seen;
    if (!near) {
      EXPECT_FALSE(visible) << m->gameObject().name() << " is far away";
    }
  }
  // The two bounds belong together: a client that sees nothing fails the first, one that sees the
  // whole world fails the second.
  EXPECT_GT(seen, 0u);
  EXPECT_LT(seen, monsters.size());
}

TEST_F(ServerRules, ExperienceRaisesTheClassLevelOnTheCurve) {
  ServerPlayer& p = addPlayer(freeNeighbour(freeNeighbour(ServerWorld::cellOf(*monsters.front()))));
  std::int32_t before = p.level();
  {
    Game::Scope scope(server->game());
    p.AddExperience(1);
  }
  EXPECT_EQ(p.level(), before) << "a single point is no level";
  {
    Game::Scope scope(server->game());
    p.AddExperience(1'000'000);
  }
  EXPECT_GT(p.level(), before);
  EXPECT_EQ(p.health(), p.healthMax()) << "a new level heals";
  const Experience warrior = p.syncToOwner()->experienceSkillList[static_cast<std::size_t>(ExperienceType::Warrior)];
  EXPECT_EQ(static_cast<std::int32_t>(warrior.level), p.level());
  // What is left after the level-ups must be less than the reached level asks for; otherwise
  // another level was due.
  EXPECT_LT(warrior.experience, ExperienceRules::GetExperienceMax(warrior, ExperienceType::Warrior));
}

TEST_F(ServerRules, HitsMissOrLandAndNeverGoBelowOneOrPastDeath) {
  ServerMonster& m = *monsters.front();
  m.aggroDistance = 0;
  ServerPlayer& p = addPlayer(freeNeighbour(freeNeighbour(ServerWorld::cellOf(m))));
  // Held to the end of the test, as no ticks follow: the hits are made directly and their results
  // read at once.
  Game::Scope scope(server->game());
  Random& random = server->game().random();
  // missMin belongs to the attacker: at 100 the blow is sure to miss, at 0 it lands.
  p.missMin = 100;
  EXPECT_EQ(ServerCombat::Hit(p, m, 50, random).outcome, ServerCombat::Outcome::Missed);
  EXPECT_EQ(m.health(), m.healthMax()) << "a miss takes nothing";
  p.missMin = 0;
  std::int32_t before = m.health();
  ServerCombat::Result small = ServerCombat::Hit(p, m, 0, random);
  EXPECT_GE(small.damage, 1) << "armour never turns a hit into nothing";
  EXPECT_EQ(m.health(), before - small.damage);
  ServerCombat::Result big = ServerCombat::Hit(p, m, 1'000'000, random);
  EXPECT_TRUE(big.killed);
  EXPECT_EQ(m.health(), 0);
  // Damage is reported as health really lost: with 40 health and a first hit of 1, the
  // million-point blow reports 39.
  EXPECT_EQ(big.damage, before - small.damage) << "no more than the health left";
  EXPECT_EQ(m.killerNetID, p.netIdentity()->netId()) << "the killer is named for the loot";
  EXPECT_EQ(ServerCombat::Hit(p, m, 10, random).damage, 0) << "the dead take no more hits";
}

}  // namespace
