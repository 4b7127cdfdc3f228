// The world objects of the bundled world on a GameServer in this process, played by headless
// clients over TCP on loopback.
#include <gtest/gtest.h>

#include "HeadlessClient.hpp"
#include "data/ScriptableItem.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/SoftPopupPanel.hpp"
#include "server/GameServer.hpp"
#include "server/PassageRules.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerWorld.hpp"
#include "server/TempDir.hpp"
#include "server/WorldMap.hpp"
#include "world/ItemDrop.hpp"
#include "world/MovementManager.hpp"

using namespace tessera;
using tessera::test::Eventually;
using tessera::test::HeadlessClient;

namespace {

struct PopupRecorder : SoftPopupPanel {
  std::vector<std::string> lines;
  void Show(const std::string& text, Color) override { lines.push_back(text); }
};

class WorldObjectPlay : public ::testing::Test {
 protected:
  WorldObjectPlay() {
    ServerSettings s = ServerSettings::Defaults();
    s.httpPort = 0;
    s.tcpPort = 0;
    s.enetPort = 0;
    s.databasePath = dir.file("data/server.db");
    s.sharedSecretsFile = dir.file("config/shared-secrets.json");
    server = std::make_unique<GameServer>(s);
    server->start();
  }

  HeadlessClient& enter(const std::string& account) {
    clients.push_back(std::make_unique<HeadlessClient>(HeadlessClient::Options{.account = account}));
    HeadlessClient& c = *clients.back();
    EXPECT_TRUE(c.connect(server->tcpPort()));
    EXPECT_TRUE(until([&] { return c.inWorld(); })) << logs();
    PlayerRegistry::of(c.game()).uiSoftPopup = &popups;
    return c;
  }
  void frame() {
    server->tick(0.05);
    for (auto& c : clients) c->tick(0.05);
  }
  bool until(const std::function<bool()>& done, double seconds = 20.0) {
    return Eventually(done, [this] { frame(); }, seconds);
  }
  ServerPlayer* serverPlayerOf(HeadlessClient& c) {
    NetworkIdentity* id = NetworkServer::Of(server->game()).spawned().Find(c.player()->netIdentity()->netId());
    return id != nullptr ? id->gameObject().GetComponent<ServerPlayer>() : nullptr;
  }
  std::string logs() {
    std::string out;
    for (const auto& line : server->game().log().captured()) out += "server: " + line.text + "\n";
    return out;
  }
  template <class F>
  void as(HeadlessClient& c, F fn) {
    Game::Scope scope(c.game());
    fn(*c.player());
  }
  void put(ServerPlayer& p, Cell at) {
    Game::Scope scope(server->game());
    p.TeleportTo(at);
  }
  Cell cellOf(const Entity& e) { return Cell::Of(e.position2D()); }

  TempDir dir;
  std::unique_ptr<GameServer> server;
  std::vector<std::unique_ptr<HeadlessClient>> clients;
  PopupRecorder popups;
};

TEST_F(WorldObjectPlay, TheDungeonDoorRefusesAPlayerWithoutTheKeyAndTakesTheKeyOfOneWhoFoundIt) {
  const WorldObjectSpecs& objects = server->world().objects();
  auto door = std::find_if(objects.doors.begin(), objects.doors.end(), [](const DoorSpec& d) { return d.key == "DungeonKey"; });
  ASSERT_NE(door, objects.doors.end()) << "the bundled world has a locked dungeon door";
  ASSERT_EQ(objects.itemSpawns.size(), 1u);
  const ItemSpawnSpec& keySpawn = objects.itemSpawns[0];
  EXPECT_EQ(keySpawn.item, "DungeonKey");
  const ScriptableItem* key = ScriptableItem::Find(std::string_view("DungeonKey"));

  HeadlessClient& c = enter("explorer");
  ServerPlayer* sp = serverPlayerOf(c);
  ASSERT_NE(sp, nullptr);
  const Cell doorCell = door->cells.front();
  const Cell outside{doorCell.x, doorCell.y - 1};
  put(*sp, outside);
  as(c, [&](Player& p) { p.CmdSetNewDestination(doorCell.center()); });
  ASSERT_TRUE(until([&] { return !popups.lines.empty(); })) << logs();
  EXPECT_EQ(popups.lines.back(), "You need a Dungeon key to open this door");
  EXPECT_EQ(cellOf(*sp), doorCell) << "a refused player stays on the door's step";

  // The key lies in a forest clearing.
  put(*sp, keySpawn.cell);
  ItemDrop* found = nullptr;
  ASSERT_TRUE(until([&] {
    for (auto& [id, identity] : c.client().spawned().all()) {
      if (auto* d = identity->gameObject().GetComponent<ItemDrop>(); d != nullptr && identity->gameObject().name() == "DungeonKey") found = d;
    }
    return found != nullptr;
  })) << logs();
  NetworkIdentity* keyId = found->netIdentity();
  as(c, [&](Player& p) { p.CmdItemPickup(keyId); });
  ASSERT_TRUE(until([&] { return PassageRules::CountOf(*c.player(), *key) == 1; })) << logs();

  put(*sp, outside);
  for (int i = 0; i < 5; ++i) frame();
  as(c, [&](Player& p) { p.CmdSetNewDestination(doorCell.center()); });
  ASSERT_TRUE(until([&] { return cellOf(*c.player()) == door->destination; })) << logs();
  EXPECT_EQ(cellOf(*sp), door->destination);
  EXPECT_EQ(PassageRules::CountOf(*sp, *key), 0) << "the door used the key up";
  ASSERT_TRUE(until([&] { return PassageRules::CountOf(*c.player(), *key) == 0; }));
  EXPECT_TRUE(server->world().zoneFlags(door->destination) & ToMask(eZoneType::Dungeon));
}

TEST_F(WorldObjectPlay, TheVillagePortalTellsALowPlayerItsTextAndTakesALevelledOneToTheFarFields) {
  const WorldObjectSpecs& objects = server->world().objects();
  auto portal = std::find_if(objects.teleporters.begin(), objects.teleporters.end(),
                             [](const TeleporterSpec& t) { return t.levelMin > 0; });
  ASSERT_NE(portal, objects.teleporters.end());
  HeadlessClient& c = enter("traveller");
  ServerPlayer* sp = serverPlayerOf(c);
  ASSERT_NE(sp, nullptr);
  const Cell at = portal->cells.front();
  const Cell before{at.x + 1, at.y};
  put(*sp, before);
  as(c, [&](Player& p) { p.CmdSetNewDestination(at.center()); });
  ASSERT_TRUE(until([&] { return !popups.lines.empty(); })) << logs();
  EXPECT_EQ(popups.lines.back(), portal->errorString);
  {
    Game::Scope scope(server->game());
    sp->setLevel(portal->levelMin);
  }
  put(*sp, before);
  for (int i = 0; i < 5; ++i) frame();
  as(c, [&](Player& p) { p.CmdSetNewDestination(at.center()); });
  ASSERT_TRUE(until([&] { return cellOf(*c.player()) == portal->destination; })) << logs();
}

}  // namespace
