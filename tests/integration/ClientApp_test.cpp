// The game side of the client (no window) against the stand-in server in this process.
#include "ui/ClientApp.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/Preferences.hpp"
#include "engine/SortingGroup.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/Text.hpp"
#include "engine/TileMap.hpp"
#include "integration/LoopbackWorld.hpp"
#include "net/UILogin.hpp"
#include "netcode/NetworkClient.hpp"
#include "ui/ClientMapTiles.hpp"
#include "ui/DemoScript.hpp"
#include "ui/EntityArt.hpp"
#include "world/LayerChange.hpp"
#include "world/MovementManager.hpp"
#include "world/SortByDepth.hpp"

namespace tessera::test {
namespace {

const std::filesystem::path kMap = std::filesystem::path(TESSERA_SOURCE_DIR) / "content" / "maps" / "world.tmj";

// Client and server run in one process here, so the options carry a factory for the in-memory
// transport. No map file is set; a test that needs tiles adds it before it builds the client.
ClientOptions MemoryClient(std::uint16_t port, std::string account = "tester") {
  ClientOptions o;
  o.port = port;
  o.account = std::move(account);
  o.makeTransport = [] { return std::make_unique<MemoryClientTransport>(); };
  return o;
}

// Ticks server and client in turn until `done` or the frames run out.
bool RunFrames(LoopbackWorld& world, ClientApp& client, const std::function<bool()>& done, int frames = 400) {
  for (int i = 0; i < frames; ++i) {
    // Tested before the tick, so a condition that already holds costs no frame, and a predicate
    // that returns false turns the call into a plain wait of the given frames. Predicates may also
    // do work: the demo tests advance their script here, once per frame and once more in the last
    // return.
    if (done()) return true;
    world.Tick();
    client.Tick(0.05);
  }
  return done();
}

// Searches the client's own scene, so the server's copies of the same entities are not found even
// though both games live in this process.
template <class T>
std::vector<T*> OnClient(ClientApp& c) {
  return c.game().scene().FindObjectsOfType<T>();
}

std::string SpriteOf(Entity& e) {
  auto* r = e.gameObject().GetComponentInChildren<SpriteRenderer>(true);
  // A readable marker instead of a null dereference, so an entity without a sprite shows up as a
  // failed comparison.
  return r != nullptr ? r->sprite : std::string("<none>");
}

TEST(ClientAppTest, SignsInEntersTheWorldAndDressesWhatItSees) {
  LoopbackWorld world;
  ClientOptions options = MemoryClient(world.port);
  options.mapFile = kMap;
  ClientApp client(options);
  // Checked ahead of Connect: the tiles come from the map file when the client is built, not from
  // the server.
  EXPECT_GT(client.mapTiles(), 1000u);
  ASSERT_TRUE(client.Connect());
  ASSERT_TRUE(RunFrames(world, client, [&] { return client.inWorld(); })) << client.lastError();
  // The wait above ends on the very frame the player is in the world; four more frames run before
  // the scene is inspected.
  RunFrames(world, client, [] { return false; }, 4);

  Player* me = client.localPlayer();
  ASSERT_NE(me, nullptr);
  // rfind with position 0 is a starts-with test, which leaves the rest of the skin's name open.
  EXPECT_EQ(SpriteOf(*me).rfind("Characters/Skin_", 0), 0u) << "a player is drawn in layers, its body first: " << SpriteOf(*me);
  auto monsters = OnClient<Monster>(client);
  ASSERT_EQ(monsters.size(), 1u);
  EXPECT_EQ(SpriteOf(*monsters[0]), "Monsters/Slime");
  std::vector<std::string> labels;
  // The labels are gathered first and then searched, because the order in which the scene returns
  // them does not matter here.
  for (Text* t : OnClient<Text>(client)) labels.push_back(t->text);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Hero Lv.1"), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Slime Lv.1"), labels.end());
  EXPECT_TRUE(client.lastError().empty()) << client.lastError();
}

TEST(ClientAppTest, APlayerSortsAsOneGroupAndItsWeaponGoesBehindItsBodyWhenItFacesUp) {
  LoopbackWorld world;
  ClientOptions options = MemoryClient(world.port);
  options.mapFile = kMap;
  ClientApp client(options);
  ASSERT_TRUE(client.Connect());
  ASSERT_TRUE(RunFrames(world, client, [&] { return client.inWorld(); })) << client.lastError();
  RunFrames(world, client, [] { return false; }, 4);
  Player* me = client.localPlayer();
  ASSERT_NE(me, nullptr);
  SpriteRenderer* body = me->spriteEntity.get();
  ASSERT_NE(body, nullptr);
  SpriteRenderer* weapon = nullptr;
  // The weapon is looked for among the direct children of the body, so moving it elsewhere in the
  // hierarchy fails the assertion below.
  for (Transform* c : body->transform().children()) {
    if (c->gameObject().name() == "LookWeapon") weapon = c->gameObject().GetComponent<SpriteRenderer>();
  }
  ASSERT_NE(weapon, nullptr);
  ASSERT_NE(weapon->GetComponent<LayerChange>(), nullptr);
  // The depth goes to the group; inside it the layers keep their own orders.
  auto* group = body->GetComponent<SortingGroup>();
  ASSERT_NE(group, nullptr);
  // The expected order is computed from the body's position at this moment, so the check does not
  // depend on where the player spawned.
  EXPECT_EQ(group->sortingOrder, SortByDepth::SortingOrderFor(body->transform().position().y, -5000.0f, 10.0f));
  // Up comes twice with a side view between, so the weapon has to go behind the body, come back in
  // front, and do both again.
  const struct { Vector2 facing; bool inFront; } cases[] = {
      {Vector2::up(), false}, {Vector2::left(), true}, {Vector2::up(), false}, {Vector2::down(), true}};
  for (const auto& c : cases) {
    me->movementManager->direction = c.facing;
    RunFrames(world, client, [] { return false; }, 2);
    // Compares the two orders with each other, not with fixed values: inside the group it is their
    // relation that decides which is drawn on top.
    EXPECT_EQ(weapon->sortingOrder > body->sortingOrder, c.inFront) << c.facing.x << "," << c.facing.y;
  }
}

TEST(ClientAppTest, TheDemoPlaysTheWholeSliceAgainstAServerWithTheRules) {
  LoopbackWorld world(LoopbackWorld::Wire::Memory, /*withRules=*/true);
  ClientApp client(MemoryClient(world.port));
  std::vector<std::string> transcript;
  DemoScript demo(client, [&](const std::string& line) { transcript.push_back(line); });
  ASSERT_TRUE(client.Connect());
  // 2000 frames of 0.05 s give the script up to 100 s of game time. The result is not tested here,
  // because the assertion below reports a stall together with the transcript.
  RunFrames(world, client, [&] {
    demo.Update(0.05);
    return demo.finished();
  }, 2000);
  std::string all;
  for (const auto& l : transcript) all += l + "\n";
  ASSERT_TRUE(demo.succeeded()) << demo.failure() << "\n" << all;
  // Each fragment may stand anywhere in the transcript; their order is not checked.
  for (const char* expected : {"entered the world as 'Hero'", "walked to", "the server confirmed the target",
                               "Slime is dead", "gold 0 -> 25", "demo complete"}) {
    EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
  }
}

TEST(ClientAppTest, TheDemoRespawnsAFallenPlayerAndGoesOn) {
  LoopbackWorld world(LoopbackWorld::Wire::Memory, /*withRules=*/true);
  ClientApp client(MemoryClient(world.port));
  std::vector<std::string> transcript;
  DemoScript::Limits limits;
  // This limit decides how the run ends: the failure text expected at the bottom quotes it as
  // "within 1 s".
  limits.respawn = 1.0;
  DemoScript demo(client, [&](const std::string& line) { transcript.push_back(line); }, limits);
  ASSERT_TRUE(client.Connect());
  // The kill waits for the Target step, so the script is already past entering the world when the
  // player falls.
  ASSERT_TRUE(RunFrames(world, client, [&] {
    demo.Update(0.05);
    return demo.step() == DemoScript::Step::Target;
  }));
  {
    // The server kills the player; with no respawn rule the demo must say so and stop.
    Game::Scope scope(world.server);
    for (auto& [id, c] : NetworkServer::Of(world.server).connections()) {
      c->identity()->gameObject().GetComponent<Player>()->setHealth(0);
    }
  }
  RunFrames(world, client, [&] {
    demo.Update(0.05);
    return demo.finished();
  });
  std::string all;
  for (const auto& l : transcript) all += l + "\n";
  EXPECT_NE(all.find("the player died"), std::string::npos) << all;
  EXPECT_NE(all.find("asking to respawn"), std::string::npos) << all;
  EXPECT_EQ(demo.failure(), "respawn: the server did not respawn the player within 1 s");
}

TEST(ClientAppTest, TheDemoNamesTheMissingRuleInsteadOfHanging) {
  LoopbackWorld world;  // no rules: nobody answers the destination
  ClientApp client(MemoryClient(world.port));
  DemoScript::Limits limits;
  // Two seconds are 40 frames of 0.05 s, so the script gives up well inside the 400 frames
  // RunFrames allows.
  limits.walk = 2.0;
  DemoScript demo(client, {}, limits);
  ASSERT_TRUE(client.Connect());
  RunFrames(world, client, [&] {
    demo.Update(0.05);
    return demo.finished();
  });
  EXPECT_FALSE(demo.succeeded());
  EXPECT_EQ(demo.failure(), "walk: the server did not move the player after a destination was sent within 2 s");
}

// Returns a loopback port, in host byte order, that nothing listens on. The zeroed sin_port lets
// the kernel choose a free one at bind, getsockname reads the choice back, and closing the socket
// without a listen leaves nobody to answer there.
int FreeLoopbackPort() {
  int sock = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  socklen_t len = sizeof(addr);
  getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
  close(sock);
  return ntohs(addr.sin_port);
}

TEST(ClientAppTest, NoServerAtTheAddressIsAClearReason) {
  ClientOptions options;
  options.port = static_cast<std::uint16_t>(FreeLoopbackPort());
  ClientApp client(options);
  DemoScript demo(client, {});
  // Connect succeeds even with no server at the port: it only starts the attempt, and the missing
  // answer surfaces later as the demo's failure.
  ASSERT_TRUE(client.Connect());
  for (int i = 0; i < 400 && !demo.finished(); ++i) {
    client.Tick(0.05);
    demo.Update(0.05);
    // No in-memory transport is set here, so the loop also lets real time pass between frames: 400
    // rounds of 5 ms are about two seconds at least.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(demo.failure(), "enter: no game server answered at 127.0.0.1:" + std::to_string(options.port));
}

TEST(ClientAppTest, AServerRefusalIsTheReasonGiven) {
  LoopbackWorld world;
  // Set before the client connects, so the check is in place when its login message arrives.
  world.loginCheck = [](const LoginMsg&) { return LoginVerdict::Refuse("Guest sign-in is not allowed on this server"); };
  ClientApp client(MemoryClient(world.port));
  ASSERT_TRUE(client.Connect());
  RunFrames(world, client, [&] { return !client.lastError().empty(); });
  EXPECT_EQ(client.lastError(), "Guest sign-in is not allowed on this server");
}

// ---- the map's tile layers

TEST(ClientMapTilesTest, TheBundledMapGivesAFloorAndAnObstacleLayer) {
  Game game;
  Game::Scope scope(game);
  std::size_t placed = ClientMapTiles::Load(game.scene(), kMap, game.log());
  auto maps = game.scene().FindObjectsOfType<TileMap>();
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(maps[0]->tileCount() + maps[1]->tileCount(), placed);
  // The checks rely on the floor being the first map found and the obstacles the second.
  EXPECT_EQ(maps[0]->tileCount(), 120u * 90u);  // the floor covers the map
  EXPECT_LT(maps[0]->sortingOrder, maps[1]->sortingOrder);
  // The obstacle layer holds what blocks: water and the obstacle art, never open ground.
  maps[1]->ForEachTile([](Cell, const Tile& t) {
    EXPECT_TRUE(t.sprite == "Tiles/Water" || t.sprite.rfind("Obstacles/", 0) == 0) << t.sprite;
  });
}

TEST(ClientMapTilesTest, TilesLandOnTheGameAxesAndBrokenFilesDrawNothing) {
  Game game;
  Game::Scope scope(game);
  // Rows run from the top, two cells each: 1 and 2 above, 0 and 2147483649 below. An id less
  // firstgid gives the tile, so 1 is grass and 2 is water; 0 means empty, and 2147483649 is 2^31 +
  // 1, grass again under a flip bit. That makes three tiles placed.
  const char* map = R"({"height":2,"layers":[{"type":"tilelayer","name":"floor","width":2,"data":[1,2,0,2147483649]}],
    "tilesets":[{"firstgid":1,"tiles":[{"id":0,"properties":[{"name":"kind","value":"grass"}]},
                                        {"id":1,"properties":[{"name":"kind","value":"water"}]}]}]})";
  EXPECT_EQ(ClientMapTiles::LoadText(game.scene(), map, game.log()), 3u);
  const TileMap* floor = game.scene().FindObjectsOfType<TileMap>().front();
  EXPECT_EQ(floor->GetTile({0, 1})->sprite, "Tiles/Grass");  // Tiled's top row is the game's top
  EXPECT_EQ(floor->GetTile({1, 1})->sprite, "Tiles/Water");
  EXPECT_EQ(floor->GetTile({1, 0})->sprite, "Tiles/Grass");  // flip bits masked off
  EXPECT_EQ(floor->GetTile({0, 0}), nullptr);
  // In turn: no text, cut-off JSON, an array as the root, a height and then a width that are not
  // numbers, and an oversized height. Each has to place nothing and return normally.
  for (const char* bad : {"", "{", "[]", R"({"height":"x","layers":[]})", R"({"height":2,"layers":[{"type":"tilelayer","width":"w","data":[1]}]})",
                          R"({"height":99999,"layers":[]})"}) {
    EXPECT_EQ(ClientMapTiles::LoadText(game.scene(), bad, game.log()), 0u) << bad;
  }
  EXPECT_EQ(ClientMapTiles::Load(game.scene(), "/nonexistent/map.tmj", game.log()), 0u);
}

// This device's guest name is on disk by the end of the frame that made it: the next start plays
// the same character even if the game never closes cleanly.
TEST(ClientAppTest, TheGuestAccountIsWrittenByTheFrameThatMadeItAndKeptForTheNextStart) {
  // The process id keeps test processes that run at the same time out of each other's preferences.
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("guestprefs_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ClientOptions options;
  options.loginScreen = true;
  options.preferencesFile = dir / "preferences.json";
  // A file left by an earlier run would supply an old name, and the first client would then not
  // have to make one.
  std::filesystem::remove(options.preferencesFile);
  std::string guest;
  {
    ClientApp first(options);
    ASSERT_NE(first.login(), nullptr);
    {
      Game::Scope scope(first.game());
      guest = first.login()->GuestAccount();
    }
    // A single tick has to be enough to get the new name onto the disk.
    first.Tick(0.05);
    // Read while the first game still runs, as a crash right now would leave it.
    Preferences onDisk(options.preferencesFile, first.game().log());
    EXPECT_EQ(onDisk.GetString(UILogin::kGuestAccountKey), guest);
  }
  // The first client is gone by now, so the file is what carries the name over to this one.
  ClientApp second(options);
  Game::Scope scope(second.game());
  EXPECT_EQ(second.login()->GuestAccount(), guest);
  EXPECT_EQ(guest.rfind("guest", 0), 0u) << guest;
}

TEST(EntityArtTest, KindsAndFacings) {
  EXPECT_EQ(EntityArt::MonsterSprite("Wolf 2"), "Monsters/Wolf");
  EXPECT_EQ(EntityArt::MonsterSprite("Rat 3"), "Monsters/Rat");
  EXPECT_EQ(EntityArt::MonsterSprite("Mimic"), "Monsters/Slime") << "an unknown species still reads as a monster";
  EXPECT_EQ(EntityArt::NpcSprite("Blacksmith"), "Npcs/Smith");
  EXPECT_EQ(EntityArt::NpcSprite("Guide"), "Npcs/Guard");
  // The second argument is the facing so far, kept when there is no movement. Otherwise the larger
  // component decides: (-1, 0.5) gives 2 for left, (0.2, 1) gives 1 for up and (0.2, -1) gives 0
  // for down. These three pass a different old facing, so a result merely carried over would fail.
  EXPECT_EQ(EntityArt::FacingOf({0, 0}, 3), 3);
  EXPECT_EQ(EntityArt::FacingOf({-1, 0.5f}, 0), 2);
  EXPECT_EQ(EntityArt::FacingOf({0.2f, 1}, 0), 1);
  EXPECT_EQ(EntityArt::FacingOf({0.2f, -1}, 1), 0);
}

}  // namespace
}  // namespace tessera::test
