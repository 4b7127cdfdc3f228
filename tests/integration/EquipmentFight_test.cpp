// What a player wears is what the server fights with, the moment it is worn: a Warrior hits a
// monster with the practice sword, puts on a better sword through the inventory command, and
// its blows take more health at once.
#include <gtest/gtest.h>

#include <algorithm>

#include "HeadlessClient.hpp"
#include "engine/StableHash.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/EquipmentLayout.hpp"
#include "player/Player.hpp"
#include "server/GameServer.hpp"
#include "server/ServerMonster.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerWorld.hpp"
#include "server/TempDir.hpp"
#include "server/WorldMap.hpp"
#include "world/MovementManager.hpp"

using namespace tessera;
using tessera::test::Eventually;
using tessera::test::HeadlessClient;

namespace {

// The fixture ticks one server and one headless client together and measures damage as the
// server's own loss of monster health. Commands go out through the client's player in as(), while
// positions and stats are set directly on the server in onServer(). blow() joins the two: it sends
// one attack, waits for the health to drop and heals the monster again. The test takes the weakest
// of several blows before and after the change of sword and compares them.
class EquipmentFight : public ::testing::Test {
 protected:
  EquipmentFight() {
    ServerSettings s = ServerSettings::Defaults();
    s.httpPort = 0;
    s.tcpPort = 0;
    s.enetPort = 0;
    s.databasePath = dir.file("data/server.db");
    s.sharedSecretsFile = dir.file("config/shared-secrets.json");
    server = std::make_unique<GameServer>(s);
    server->start();
  }
  // The client goes while its server still stands; the members declared below it would otherwise
  // settle the order.
  ~EquipmentFight() override { client.reset(); }
  // Works without a client too, which is the state of the fixture until the test creates one.
  void frame() {
    server->tick(0.05);
    if (client) client->tick(0.05);
  }
  bool until(const std::function<bool()>& done, double seconds = 20.0) {
    return Eventually(done, [this] { frame(); }, seconds);
  }
  template <class F>
  void onServer(F fn) {
    Game::Scope scope(server->game());
    fn();
  }
  // Hands over the client's copy of the player, the one commands are called on; the client must be
  // in the world already.
  template <class F>
  void as(F fn) {
    Game::Scope scope(client->game());
    fn(*client->player());
  }
  // A cell with its east neighbour walkable and free.
  Cell clearing(Cell start) {
    // The squares around the start grow by one cell a round, beginning with the start itself at r
    // = 0, so a near place is found before a far one. The search ends 29 cells out.
    for (int r = 0; r < 30; ++r) {
      for (int dx = -r; dx <= r; ++dx) {
        for (int dy = -r; dy <= r; ++dy) {
          const Cell c{start.x + dx, start.y + dy}, e{c.x + 1, c.y};
          if (server->world().isWalkable(c) && server->world().isWalkable(e) &&
              !server->serverWorld().blockedByCreature(c, nullptr) && !server->serverWorld().blockedByCreature(e, nullptr)) {
            return c;
          }
        }
      }
    }
    // The function has to return a cell, so the failure is recorded without leaving the test; the
    // start cell goes back as a stand-by.
    ADD_FAILURE() << "no open cells";
    return start;
  }
  // The health one blow of the basic attack takes from the monster.
  std::int32_t blow(ServerMonster& m) {
    // Health is read on the server before the command is sent, so the drop that ends the wait is
    // this blow's. It works only with the monster already targeted and in reach.
    const std::int32_t before = m.health();
    as([](Player& p) { p.CmdUseSkill(0); });
    EXPECT_TRUE(until([&] { return m.health() < before; })) << "the blow lands";
    const std::int32_t taken = before - m.health();
    // Full health after each blow gives the next one the same start and keeps the monster from
    // dying in the middle of the measurements.
    onServer([&] { m.setHealth(m.healthMax()); });
    // The skill's cooldown passes before the next blow.
    until([&] { return player->skills[0].cooldownEnd <= player->networkTime(); });
    return taken;
  }

  TempDir dir;
  std::unique_ptr<GameServer> server;
  std::unique_ptr<HeadlessClient> client;
  // The server's object for the client's player, not owned here. The test sets it after joining,
  // and blow() needs it for the cooldown.
  ServerPlayer* player = nullptr;
};

TEST_F(EquipmentFight, ABetterSwordWornHitsHarderAtOnce) {
  client = std::make_unique<HeadlessClient>(HeadlessClient::Options{.account = "duelist"});
  ASSERT_TRUE(client->connect(server->tcpPort()));
  ASSERT_TRUE(until([&] { return client->inWorld(); }));
  NetworkIdentity* id = NetworkServer::Of(server->game()).spawned().Find(client->player()->netIdentity()->netId());
  player = id->gameObject().GetComponent<ServerPlayer>();
  ServerMonster* monster = nullptr;
  // The first monster found will do: both swords are tried on the same one, so its own stats weigh
  // equally on both sides of the comparison.
  for (auto& [netId, identity] : NetworkServer::Of(server->game()).spawned().all()) {
    if (auto* m = identity->gameObject().GetComponent<ServerMonster>(); m != nullptr && monster == nullptr) monster = m;
  }
  ASSERT_NE(monster, nullptr);
  const Cell at = clearing(ServerWorld::cellOf(*player));
  onServer([&] {
    player->missMin = 0;
    // Each creature is moved twice, in the server's world and in its movement manager; both calls
    // must name the same cell or the two would disagree about where it stands.
    server->serverWorld().place(*player, at);
    player->movementManager->Warp(at.center());
    const Cell east{at.x + 1, at.y};
    server->serverWorld().place(*monster, east);
    monster->movementManager->Warp(east.center());
    monster->aggroDistance = 0;
    monster->missMin = 100;  // it answers but never lands
    monster->setHealth(monster->healthMax());
  });
  // Twenty frames, one second of game time, let the new positions reach the client before it picks
  // a target.
  for (int i = 0; i < 20; ++i) frame();
  ASSERT_TRUE(until([&] { return client->client().spawned().Find(monster->netIdentity()->netId()) != nullptr; }));
  // The command takes the client's copy of the monster; the wait that follows compares with the
  // server's object.
  Entity* seen = client->client().spawned().Find(monster->netIdentity()->netId())->gameObject().GetComponent<Entity>();
  as([&](Player& p) { p.CmdSetTarget(seen); });
  ASSERT_TRUE(until([&] { return player->target() == monster; }));

  // The least of a few blows: a critical hit only ever adds.
  auto least = [&] {
    // Blows of 8, 16 and 8 would give 8: one critical hit among the three does not change the
    // result.
    std::int32_t low = blow(*monster);
    for (int i = 0; i < 2; ++i) low = std::min(low, blow(*monster));
    return low;
  };
  const std::int32_t practice = least();
  // Looked up in the client's inventory because the command is sent from there; -1 remains if the
  // bag has no such sword, and the check below stops the test.
  int sword = -1;
  for (std::size_t i = 0; i < client->player()->inventory.size(); ++i) {
    const ItemSlot& s = client->player()->inventory[i];
    if (s.amount > 0 && s.item.hash == GetStableHashCode("Sword1")) sword = static_cast<int>(i);
  }
  ASSERT_GE(sword, 0);
  as([&](Player& p) { p.CmdUseInventoryItem(sword); });
  const int slot = EquipmentLayout::SlotOf("Sword", 0);
  // The second measurement may start only when the server itself has the sword in its equipment
  // slot.
  ASSERT_TRUE(until([&] { return player->equipment[static_cast<std::size_t>(slot)].item.hash == GetStableHashCode("Sword1"); }));
  const std::int32_t better = least();
  EXPECT_GT(better, practice) << "the sword worn is the sword the server hits with";
}

}  // namespace
