// The world objects of the bundled world on a GameServer in this process, played by headless
// clients over TCP on loopback.
#include <gtest/gtest.h>

#include <set>

#include "HeadlessClient.hpp"
#include "data/ScriptableItem.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "player/SoftPopupPanel.hpp"
#include "server/GameServer.hpp"
#include "server/PassageRules.hpp"
#include "server/ServerMonster.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerBossManager.hpp"
#include "server/ServerRandomChestManager.hpp"
#include "server/ServerRandomMonsterManager.hpp"
#include "server/ServerRiftManager.hpp"
#include "server/ServerWorld.hpp"
#include "server/TempDir.hpp"
#include "server/WorldMap.hpp"
#include "world/Boss.hpp"
#include "world/Chest.hpp"
#include "world/ItemDrop.hpp"
#include "world/WorldTile.hpp"
#include "world/ZoneType.hpp"
#include "world/AreaTrap.hpp"
#include "world/MovementManager.hpp"
#include "world/ObjectAreaHeal.hpp"
#include "world/Rift.hpp"
#include "world/AreaObjects.hpp"
#include "world/WorldObjectTemplates.hpp"

using namespace tessera;
using tessera::test::Eventually;
using tessera::test::HeadlessClient;

namespace {

// Lets headless players use doors, portals, a rift, chests, traps and bosses of the bundled world,
// and checks both the server's objects and the copies the clients receive. This recorder stands in
// for the popup panel of each client that enters, so the texts a player would read can be
// compared. A test usually teleports its player close with put(), lets some frames pass, sends a
// command through as() and waits with until(). Expected numbers and names come mostly from the
// world's own setup data, so the tests follow when the map is edited.
struct PopupRecorder : SoftPopupPanel {
  std::vector<std::string> lines;
  void Show(const std::string& text, Color) override { lines.push_back(text); }
};

class WorldObjectPlay : public ::testing::Test {
 protected:
  // As in the other fixtures, port 0 asks for a free port and the files go to a temporary folder,
  // so each test starts with a new database.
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

  // The recorder is hooked up after the client is in the world, so texts shown before that are not
  // kept. All clients of a test share one recorder, which cannot tell whose popup a line was.
  HeadlessClient& enter(const std::string& account) {
    clients.push_back(std::make_unique<HeadlessClient>(HeadlessClient::Options{.account = account}));
    HeadlessClient& c = *clients.back();
    EXPECT_TRUE(c.connect(server->tcpPort()));
    EXPECT_TRUE(until([&] { return c.inWorld(); })) << logs();
    PlayerRegistry::of(c.game()).uiSoftPopup = &popups;
    return c;
  }
  // The step can be widened for long waits: frame(0.5) moves the game ten times as far as the
  // usual 0.05 s.
  void frame(double dt = 0.05) {
    server->tick(dt);
    for (auto& c : clients) c->tick(dt);
  }
  double now() { return server->game().clock().unscaledTime(); }
  // Returns the first object of the type in the server's scene, or null if there is none; meant
  // for managers that exist once.
  template <class T>
  T* serverObject() {
    auto all = server->game().scene().FindObjectsOfType<T>();
    return all.empty() ? nullptr : all.front();
  }
  // The client's copy of a server entity, once it has arrived.
  template <class T = Entity>
  T* seenBy(HeadlessClient& c, const Entity& e) {
    // The lookup is made afresh on each call, because a client can lose its copy and receive
    // another. Null means not spawned there, or without the component asked for.
    NetworkIdentity* id = c.client().spawned().Find(e.netIdentity()->netId());
    return id != nullptr ? id->gameObject().GetComponent<T>() : nullptr;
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
  // Moves the player on the server directly, with no command and no walking; the client learns of
  // it in later frames.
  void put(ServerPlayer& p, Cell at) {
    Game::Scope scope(server->game());
    p.TeleportTo(at);
  }
  Cell cellOf(const Entity& e) { return Cell::Of(e.position2D()); }

  // Declared first and so destroyed last: the server still has its database open in this folder
  // while the clients and the server are torn down.
  TempDir dir;
  std::unique_ptr<GameServer> server;
  std::vector<std::unique_ptr<HeadlessClient>> clients;
  PopupRecorder popups;
};

TEST_F(WorldObjectPlay, TheDungeonDoorRefusesAPlayerWithoutTheKeyAndTakesTheKeyOfOneWhoFoundIt) {
  const WorldObjectSetups& objects = server->world().objects();
  auto door = std::find_if(objects.doors.begin(), objects.doors.end(), [](const DoorSetup& d) { return d.key == "DungeonKey"; });
  ASSERT_NE(door, objects.doors.end()) << "the bundled world has a locked dungeon door";
  ASSERT_EQ(objects.itemSpawns.size(), 1u);
  const ItemSpawnSetup& keySpawn = objects.itemSpawns[0];
  EXPECT_EQ(keySpawn.item, "DungeonKey");
  const ScriptableItem* key = ScriptableItem::Find(std::string_view("DungeonKey"));

  HeadlessClient& c = enter("explorer");
  ServerPlayer* sp = serverPlayerOf(c);
  ASSERT_NE(sp, nullptr);
  const Cell doorCell = door->cells.front();
  // The cell just below the door, so the walk command needs a single step onto it.
  const Cell outside{doorCell.x, doorCell.y - 1};
  put(*sp, outside);
  as(c, [&](Player& p) { p.CmdSetNewDestination(doorCell.center()); });
  ASSERT_TRUE(until([&] { return !popups.lines.empty(); })) << logs();
  EXPECT_EQ(popups.lines.back(), "You need a Dungeon key to open this door");
  // The refusal does not push the player back: it has stepped onto the door's cell and is merely
  // not sent on to the destination.
  EXPECT_EQ(cellOf(*sp), doorCell) << "a refused player stays on the door's step";

  // The key lies in a forest clearing.
  put(*sp, keySpawn.cell);
  ItemDrop* found = nullptr;
  ASSERT_TRUE(until([&] {
    for (auto& [id, identity] : c.client().spawned().all()) {
      // The drop is looked for among the client's own spawned objects, because the pickup command
      // below is given that client's identity of it.
      if (auto* d = identity->gameObject().GetComponent<ItemDrop>(); d != nullptr && identity->gameObject().name() == "DungeonKey") found = d;
    }
    return found != nullptr;
  })) << logs();
  NetworkIdentity* keyId = found->netIdentity();
  as(c, [&](Player& p) { p.CmdItemPickup(keyId); });
  ASSERT_TRUE(until([&] { return PassageRules::CountOf(*c.player(), *key) == 1; })) << logs();

  put(*sp, outside);
  // Gives the client a quarter of a second to take in the teleport before it asks to walk from the
  // new place.
  for (int i = 0; i < 5; ++i) frame();
  as(c, [&](Player& p) { p.CmdSetNewDestination(doorCell.center()); });
  ASSERT_TRUE(until([&] { return cellOf(*c.player()) == door->destination; })) << logs();
  EXPECT_EQ(cellOf(*sp), door->destination);
  EXPECT_EQ(PassageRules::CountOf(*sp, *key), 0) << "the door used the key up";
  // The server's count can be checked at once, but the client's copy follows over the network and
  // has to be awaited.
  ASSERT_TRUE(until([&] { return PassageRules::CountOf(*c.player(), *key) == 0; }));
  EXPECT_TRUE(server->world().zoneFlags(door->destination) & ToMask(eZoneType::Dungeon));
}

TEST_F(WorldObjectPlay, TheVillagePortalTellsALowPlayerItsTextAndTakesALevelledOneToTheFarFields) {
  const WorldObjectSetups& objects = server->world().objects();
  // Picks the first teleporter with a level requirement; one without it would let the new player
  // through and show no refusal.
  auto portal = std::find_if(objects.teleporters.begin(), objects.teleporters.end(),
                             [](const TeleporterSetup& t) { return t.levelMin > 0; });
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
    // Sets exactly the required level, so the test also shows that the minimum itself is enough.
    sp->setLevel(portal->levelMin);
  }
  put(*sp, before);
  for (int i = 0; i < 5; ++i) frame();
  as(c, [&](Player& p) { p.CmdSetNewDestination(at.center()); });
  ASSERT_TRUE(until([&] { return cellOf(*c.player()) == portal->destination; })) << logs();
}

TEST_F(WorldObjectPlay, ARiftOpenedByAPlayerLetsOutAndCountsItsMonstersThenItsGolemAndEndsWithItsBoss) {
  const WorldObjectSetups& objects = server->world().objects();
  ASSERT_EQ(objects.rifts.size(), 1u) << "the dungeon has a rift";
  const RiftSetup& setup = objects.rifts[0];
  ServerRiftManager* manager = nullptr;
  for (ServerRiftManager* m : server->game().scene().FindObjectsOfType<ServerRiftManager>()) manager = m;
  ASSERT_NE(manager, nullptr);

  HeadlessClient& c = enter("riftwalker");
  ServerPlayer* sp = serverPlayerOf(c);
  ASSERT_NE(sp, nullptr);
  const Cell beside{setup.altar.x + 1, setup.altar.y};
  put(*sp, beside);
  for (int i = 0; i < 5; ++i) frame();
  as(c, [&](Player& p) { p.CmdSetNewDestination(setup.altar.center()); });
  ASSERT_TRUE(until([&] { return manager->phase() == ServerRiftManager::Phase::Monsters; }))
      << (popups.lines.empty() ? std::string("no popup") : popups.lines.back()) << " at " << cellOf(*sp).x << "," << cellOf(*sp).y;
  ASSERT_TRUE(until([&] { return !popups.lines.empty(); }));
  EXPECT_EQ(popups.lines.back(), "The rift opens!");

  // The client sees the rift and its count; the players cut the monsters down as they come.
  // A handle: the client may drop its copy of the rift and spawn it again between frames.
  Ref<Rift> seen;
  bool sawRift = false;
  std::set<std::string> names, bosses;
  int maxSeenSpawned = 0;
  // Plays the part of the fighting players. Monsters that respawn belong to the ordinary world and
  // are left alone; those that do not are taken as the rift's. The health test skips bodies that
  // are dead but not yet removed. Names are noted before the kill, since this is the last sure
  // moment to see them.
  auto fight = [&] {
    Game::Scope scope(server->game());
    for (ServerMonster* m : server->game().scene().FindObjectsOfType<ServerMonster>()) {
      if (m->health() > 0 && m->respawn == false) {
        names.insert(m->gameObject().name());
        if (m->isBoss()) bosses.insert(m->gameObject().name());
        m->setHealth(0);
      }
    }
  };
  // The condition does work each time it is asked: it kills what has come out, refreshes the
  // handle to the rift and notes its counter, and then reports whether the rift has closed.
  ASSERT_TRUE(until([&] {
    fight();
    if (!seen) {
      for (Rift* r : c.game().scene().FindObjectsOfType<Rift>()) seen = Ref<Rift>(r);
    }
    if (Rift* r = seen.get()) {
      sawRift = true;
      // The highest value is kept because the client's rift object is gone by the time the numbers
      // are compared.
      maxSeenSpawned = std::max(maxSeenSpawned, r->totalMonsterSpawned());
    }
    return manager->phase() == ServerRiftManager::Phase::Closed;
  }, 60.0)) << logs();
  ASSERT_TRUE(sawRift) << "the client saw the rift";
  EXPECT_EQ(maxSeenSpawned, setup.total) << "every monster counted on the client";
  EXPECT_TRUE(names.contains("Skeleton"));
  EXPECT_TRUE(names.contains(setup.golem));
  EXPECT_TRUE(names.contains(setup.boss));
  EXPECT_EQ(bosses, std::set<std::string>{setup.boss}) << "only the master is a boss";
  // The server closes its phase before the clients have removed their copy, so the disappearance
  // is awaited separately.
  ASSERT_TRUE(until([&] { return c.game().scene().FindObjectsOfType<Rift>().empty(); })) << "the rift closed for everyone";
  EXPECT_EQ(popups.lines.back(), "The master of the rift has fallen: the rift closes");
  // Closed for a while after.
  popups.lines.clear();
  put(*sp, beside);
  for (int i = 0; i < 5; ++i) frame();
  as(c, [&](Player& p) { p.CmdSetNewDestination(setup.altar.center()); });
  ASSERT_TRUE(until([&] { return !popups.lines.empty(); }));
  // Compares a part of the text only, so whatever else the message holds does not matter.
  EXPECT_NE(popups.lines.back().find("The rift gathers strength"), std::string::npos) << popups.lines.back();
}

TEST_F(WorldObjectPlay, APriestsHealingAreaHealsAnAllyOverTicks) {
  HeadlessClient& priestClient = enter("priest");
  HeadlessClient& allyClient = enter("ally");
  ServerPlayer* priest = serverPlayerOf(priestClient);
  ServerPlayer* ally = serverPlayerOf(allyClient);
  ASSERT_TRUE(priest != nullptr && ally != nullptr);
  const Cell square = server->world().startPoints().front().cell;
  put(*priest, square);
  put(*ally, {square.x + 1, square.y});
  std::int32_t low = 0;
  {
    Game::Scope scope(server->game());
    // The class value and the index set in spellExtra agree: 3 and 3 here, 1 and 1 in the hunter's
    // test below.
    priest->currentClass.set(3);
    priest->syncToOwner()->spellExtra.Set(3, 1);
    // A quarter of the maximum leaves room for several pulses before the health is full and stops
    // rising.
    low = ally->healthMax() / 4;
    ally->setHealth(low);
  }
  // The client must show the lowered health first; otherwise its old full value would be collected
  // below as if it were a step of the healing.
  ASSERT_TRUE(until([&] { return allyClient.player()->health() == low; }));
  // The priest's third spell, its sanctuary, lies under the priest.
  as(priestClient, [](Player& p) { p.CmdUseSpell(2); });
  // The spell argument counts from 0, so 2 is the third spell. The area is looked for on the
  // priest's client, which proves that it was spawned over the network.
  ASSERT_TRUE(until([&] { return !priestClient.game().scene().FindObjectsOfType<ObjectAreaHeal>().empty(); })) << logs();
  const Vector2 laid = priestClient.game().scene().FindObjectsOfType<ObjectAreaHeal>().front()->transform().position().xy();
  EXPECT_EQ(Cell::Of(laid), square);
  // Seen from the ally's own client: one step up per pulse, not all at once.
  std::set<std::int32_t> steps;
  // Collects the distinct health values the ally's client shows. The low value and two pulses make
  // three; a single heal would give only two and let the wait run out.
  ASSERT_TRUE(until([&] {
    steps.insert(allyClient.player()->health());
    return steps.size() >= 3;
  })) << logs();
  EXPECT_GT(allyClient.player()->health(), low) << "the health rose pulse by pulse";
  EXPECT_TRUE(until([&] { return priestClient.game().scene().FindObjectsOfType<ObjectAreaHeal>().empty(); }, 20.0))
      << "the area went at its end";
}

TEST_F(WorldObjectPlay, AHuntersTrapHurtsAMonsterThatWalksOntoIt) {
  HeadlessClient& c = enter("hunter");
  ServerPlayer* hunter = serverPlayerOf(c);
  ASSERT_NE(hunter, nullptr);
  ServerMonster* monster = nullptr;
  for (auto& [id, identity] : NetworkServer::Of(server->game()).spawned().all()) {
    // Any monster will do, so the last one found is kept; it is moved next to the trap below.
    if (auto* m = identity->gameObject().GetComponent<ServerMonster>()) monster = m;
  }
  ASSERT_NE(monster, nullptr);
  const Cell field{40, 46};  // on the east road, in the fields
  ASSERT_TRUE(server->world().isWalkable(field));
  // All three stand in one row: the hunter at 40,46, the trap at 42,46 and the monster at 43,46,
  // one step from the trap.
  const Cell trapCell{field.x + 2, field.y};
  put(*hunter, field);
  {
    Game::Scope scope(server->game());
    hunter->currentClass.set(1);
    hunter->syncToOwner()->spellExtra.Set(1, 1);
    monster->missMin = 0;
    hunter->missMin = 0;
    // The server world and the movement manager are told separately, and both must get the same
    // cell, or the monster's cell and its position would disagree.
    server->serverWorld().place(*monster, {trapCell.x + 1, trapCell.y});
    monster->movementManager->Warp(Cell{trapCell.x + 1, trapCell.y}.center());
  }
  for (int i = 0; i < 5; ++i) frame();
  // The hunter's third spell lays its trap where the player tapped.
  as(c, [&](Player& p) {
    // The position goes first, since the spell command carries only the spell's number and the
    // trap is laid at the spot chosen before.
    p.CmdSetPosSelect(trapCell.center());
    p.CmdUseSpell(2);
  });
  AreaTrap* laid = nullptr;
  ASSERT_TRUE(until([&] {
    Game::Scope scope(server->game());
    for (AreaTrap* t : server->game().scene().FindObjectsOfType<AreaTrap>()) laid = t;
    return laid != nullptr;
  })) << logs();
  EXPECT_EQ(Cell::Of(laid->transform().position().xy()), trapCell);
  const std::uint32_t monsterId = monster->netIdentity()->netId();
  const std::uint32_t trapId = laid->netId();
  // Both objects must have reached the client before their components are fetched, because the
  // lookups below dereference the result without a check.
  ASSERT_TRUE(until([&] { return c.client().spawned().Find(monsterId) != nullptr && c.client().spawned().Find(trapId) != nullptr; }));
  Entity* seenMonster = c.client().spawned().Find(monsterId)->gameObject().GetComponent<Entity>();
  AreaTrap* seenTrap = c.client().spawned().Find(trapId)->gameObject().GetComponent<AreaTrap>();
  // Taken from the server before the monster steps on the trap, as the value that the client's
  // health has to fall below.
  const std::int32_t before = monster->health();
  EXPECT_FALSE(seenTrap->triggered);
  {
    Game::Scope scope(server->game());
    server->serverWorld().place(*monster, trapCell);  // the monster's next step
    // This is an ordinary step and not a Warp as before, so the monster walks onto the trap from
    // the neighbouring cell.
    monster->movementManager->setNextPosition(trapCell.center());
  }
  ASSERT_TRUE(until([&] { return seenTrap->triggered; })) << "every client sees it spring" << logs();
  ASSERT_TRUE(until([&] { return seenMonster->health() < before; })) << logs();
  // The starting health cancels out: with 100 before and 80 seen, 100 - (100 - 80) is 80, so the
  // server's health is compared with the client's.
  EXPECT_EQ(monster->health(), before - (before - seenMonster->health())) << "the client shows the server's health";
}

TEST_F(WorldObjectPlay, TheTilesTakeTheirFlagsFromTheZoneAreasOfTheScene) {
  Game::Scope scope(server->game());
  const WorldMap& map = server->world();
  EXPECT_EQ(server->game().scene().FindObjectsOfType<ZoneType>().size(), map.zones().size());
  std::size_t flagged = 0, differ = 0;
  // The map need not begin at 0,0: with a minCell of -5 and a height of 10, y runs from -5 to 4.
  for (std::int32_t y = map.minCell().y; y < map.minCell().y + map.height(); ++y) {
    for (std::int32_t x = map.minCell().x; x < map.minCell().x + map.width(); ++x) {
      WorldTile* tile = server->serverWorld().tileAt({x, y});
      ASSERT_NE(tile, nullptr);
      if (tile->flags != eZoneType::None) ++flagged;
      if (ToMask(tile->flags) != map.zoneFlags({x, y})) ++differ;
    }
  }
  // Guards the comparison: if neither side had any flags the two would agree everywhere and the
  // test would prove nothing.
  EXPECT_GT(flagged, 1000u) << "the village, the dungeon and the PvP areas";
  EXPECT_EQ(differ, 0u) << "the areas hold exactly the cells the map's rectangles cover";
}

TEST_F(WorldObjectPlay, TheLichIsUpAtStartCallsItsSkeletonsRecoversWhenLeftAloneAndRisesAgainAnnounced) {
  ServerBossManager* bosses = serverObject<ServerBossManager>();
  ASSERT_NE(bosses, nullptr);
  auto lich = std::find_if(bosses->setups.begin(), bosses->setups.end(), [](const BossSetup& b) { return b.monster == "Lich"; });
  ASSERT_NE(lich, bosses->setups.end()) << "the crypt has its boss";
  // The same index is used for the setup, the living monster and the respawn schedule, so the
  // three lists have to stay in step.
  const auto index = static_cast<std::size_t>(lich - bosses->setups.begin());
  HeadlessClient& c = enter("bosshunter");
  ServerPlayer* sp = serverPlayerOf(c);
  ASSERT_NE(sp, nullptr);
  ServerMonster* boss = bosses->bossMonster(index);
  ASSERT_NE(boss, nullptr);
  EXPECT_TRUE(boss->isBoss());
  // The list holds display names in the order of the bosses, while the setup and the game object
  // use the template name "Lich".
  EXPECT_EQ(bosses->bossInLive, (std::vector<std::string>{"The Boar King", "The Lich"}));
  {
    Game::Scope scope(server->game());
    sp->setLevel(80);  // strong enough to stand next to it for a while
    // The health is filled after the level is set, so that it is filled to the maximum of the new
    // level.
    sp->setHealth(sp->healthMax());
  }
  put(*sp, server->serverWorld().randomWalkableNear(Cell::Of(boss->position2D()), 2));
  ASSERT_TRUE(until([&] {
    Monster* seen = seenBy<Monster>(c, *boss);
    return seen != nullptr && seen->miniBoss() && seen->gameObject().name() == "Lich";
  })) << "the client draws it at double size";
  {
    Game::Scope scope(server->game());
    boss->OnAggro(sp);  // the player picks the fight
  }
  // Fighting, it calls in its skeletons, at most maxAdds at a time, set on the player.
  Boss* marks = boss->GetComponent<Boss>();
  ASSERT_TRUE(until([&] { return marks->listBaby.size() == static_cast<std::size_t>(lich->maxAdds); }, 60.0)) << logs();
  for (const Ref<Monster>& add : marks->listBaby) {
    EXPECT_EQ(add->gameObject().name(), lich->add);
    EXPECT_EQ(add->target(), sp);
  }
  // Two more seconds of fighting show that the number stays at the limit once it has been reached.
  for (int i = 0; i < 40; ++i) frame();
  EXPECT_LE(marks->listBaby.size(), static_cast<std::size_t>(lich->maxAdds));
  // Worn down and left alone, it is whole again after its time out of the fight, its adds gone.
  {
    Game::Scope scope(server->game());
    boss->setHealth(boss->healthMax() / 2);
  }
  // Remembered before the player is sent off, so that it can be put back at the same spot for the
  // second fight.
  const Cell nearBoss = Cell::Of(sp->position2D());
  put(*sp, server->world().startPoints().front().cell);
  // The condition itself moves the game by half a second, on top of the 0.05 s step of until(), so
  // the long time out of combat passes in few steps.
  ASSERT_TRUE(until([&] { frame(0.5); return boss->health() == boss->healthMax() && marks->listBaby.empty(); }, 60.0)) << logs();
  EXPECT_GE(now() - boss->lastCombatTime(), lich->timerCombat);
  put(*sp, nearBoss);
  {
    Game::Scope scope(server->game());
    boss->OnAggro(sp);
  }
  ASSERT_TRUE(until([&] { return !marks->listBaby.empty(); }, 60.0)) << logs();
  // A handle becomes empty when its object is destroyed, so it can be asked later whether the add
  // is gone, which a raw pointer could not tell.
  Ref<Monster> firstAdd = marks->listBaby.front();
  {
    Game::Scope scope(server->game());
    boss->setHealth(0);
  }
  ASSERT_TRUE(until([&] { return bosses->bossInLive == std::vector<std::string>{"The Boar King"}; })) << logs();
  const double fell = now();
  EXPECT_TRUE(until([&] { return !firstAdd; })) << "its adds go with it";
  // Cleared so that the wait for the announcement cannot end on a text from the earlier fight.
  popups.lines.clear();
  const BossData& schedule = bosses->listBossData[index];
  // The schedule is in whole seconds while fell is a fraction read slightly after the death, so
  // one second is allowed either way: with fell at 125.7 and a minimum of 60, the lowest value
  // accepted is 184.
  EXPECT_GE(schedule.nextRespawn, static_cast<std::int32_t>(fell) + lich->respawnMin - 1);
  EXPECT_LE(schedule.nextRespawn, static_cast<std::int32_t>(fell) + lich->respawnMax + 1);
  put(*sp, server->world().startPoints().front().cell);  // a long wait, out of its way
  ASSERT_TRUE(until([&] { frame(0.5); return bosses->bossInLive.size() == 2; }, 120.0)) << logs();
  EXPECT_GE(now() - fell, lich->respawnMin - 1.0);
  // The manager is asked again instead of using the old pointer, so the check holds whether or not
  // the same object rises again.
  EXPECT_EQ(bosses->bossMonster(index)->health(), bosses->bossMonster(index)->healthMax());
  ASSERT_TRUE(until([&] { return !popups.lines.empty(); }));
  EXPECT_EQ(popups.lines.back(), lich->message) << "everyone is told";
}

TEST_F(WorldObjectPlay, AForestChestTurnsUpAtRandomAndTheNextComesAWhileAfterOneWasOpened) {
  ServerRandomChestManager* chests = serverObject<ServerRandomChestManager>();
  ASSERT_NE(chests, nullptr);
  const RandomChestSetup& setup = chests->setup;
  HeadlessClient& c = enter("treasurer");
  ServerPlayer* sp = serverPlayerOf(c);
  ASSERT_NE(sp, nullptr);
  Chest* first = chests->current();
  ASSERT_NE(first, nullptr) << "the first chest stands from the start";
  auto inArea = [&](const Entity& e) {
    return std::find(setup.cells.begin(), setup.cells.end(), Cell::Of(e.position2D())) != setup.cells.end();
  };
  EXPECT_TRUE(inArea(*first));
  // This flag tells the manager's chest from an ordinary one that refills in place: after opening,
  // it disappears and the next one is a new object.
  EXPECT_FALSE(first->respawn);
  const Cell at = Cell::Of(first->position2D());
  put(*sp, {at.x - 1, at.y});
  ASSERT_TRUE(until([&] { return seenBy(c, *first) != nullptr; })) << logs();
  // The command takes the identity of the client's copy, not the server's, so the chest must have
  // been seen by the client first.
  NetworkIdentity* seen = seenBy(c, *first)->netIdentity();
  as(c, [&](Player& p) { p.CmdChestOpen(seen); });
  ASSERT_TRUE(until([&] { return first->health() == 0; })) << logs();
  const double opened = now();
  // The chest is destroyed during the wait, so from here on it is followed through a handle and
  // first is not used again.
  Ref<Chest> gone(*first);
  ASSERT_TRUE(until([&] { frame(0.5); return !gone; }, 60.0)) << "an opened chest goes for good";
  EXPECT_EQ(chests->current(), nullptr);
  ASSERT_TRUE(until([&] { frame(0.5); return chests->current() != nullptr; }, 120.0)) << logs();
  // Only a lower bound is checked. The time counts from the opening, which lies before the chest's
  // removal, so the real gap includes the time it stood open.
  EXPECT_GE(now() - opened, setup.timer) << "the next one waits its time after the last has gone";
  EXPECT_TRUE(inArea(*chests->current()));
  // The manager may choose the common chest or a rare one, so both names are accepted.
  const std::string name = chests->current()->gameObject().name();
  EXPECT_TRUE(name == setup.chest || name == setup.rareChests.front()) << name;
}

TEST_F(WorldObjectPlay, WanderersKeepTheFarFieldsToppedUpAndTheirDeadGoForGood) {
  ServerRandomMonsterManager* wanderers = serverObject<ServerRandomMonsterManager>();
  ASSERT_NE(wanderers, nullptr);
  const RandomMonsterSetup& setup = wanderers->setup;
  ASSERT_TRUE(until([&] { return wanderers->aliveCount() == static_cast<std::size_t>(setup.nbSpawn); })) << logs();
  HeadlessClient& c = enter("ranger");
  ServerMonster* victim = nullptr;
  for (ServerMonster* m : server->game().scene().FindObjectsOfType<ServerMonster>()) {
    const bool kind = std::find(setup.monsters.begin(), setup.monsters.end(), m->gameObject().name()) != setup.monsters.end();
    // Three tests pick out a wanderer: its kind is in the setup, it does not respawn by itself,
    // and it stands in the wanderers' area. Ordinary monsters may share the kind or the place.
    if (kind && !m->respawn && std::find(setup.cells.begin(), setup.cells.end(), Cell::Of(m->position2D())) != setup.cells.end()) victim = m;
  }
  ASSERT_NE(victim, nullptr) << "a wanderer stands in the area";
  ServerPlayer* sp = serverPlayerOf(c);
  put(*sp, server->serverWorld().randomWalkableNear(Cell::Of(victim->position2D()), 3));
  ASSERT_TRUE(until([&] { return seenBy(c, *victim) != nullptr; })) << logs();
  // The id is copied while the monster lives, because victim is no longer valid once the server
  // has removed the body.
  const std::uint32_t id = victim->netIdentity()->netId();
  {
    Game::Scope scope(server->game());
    victim->setHealth(0);
  }
  // No frame has passed since the kill, so this shows that a dead wanderer stops counting at once
  // and not when its body is removed.
  EXPECT_EQ(wanderers->aliveCount(), static_cast<std::size_t>(setup.nbSpawn - 1));
  ASSERT_TRUE(until([&] { frame(0.5); return c.client().spawned().Find(id) == nullptr; }, 60.0)) << "the dead one goes for good";
  // The count has to come back to exactly nbSpawn, so the gap is filled without going over the
  // number set.
  ASSERT_TRUE(until([&] { frame(0.5); return wanderers->aliveCount() == static_cast<std::size_t>(setup.nbSpawn); }, 60.0));
}

}  // namespace
