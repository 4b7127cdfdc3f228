// The server's popups on a GameServer in this process, heard by headless clients over
// TCP on loopback: the word to everyone (SendSoftPopupToEveryOne, with its trumpet), the notice
// the server gives when it closes, and what a pick-up tells the one who made it.
#include <gtest/gtest.h>

#include "HeadlessClient.hpp"
#include "data/ScriptableItem.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/SoftPopupBroadcast.hpp"
#include "player/SoftPopupPanel.hpp"
#include "server/GameServer.hpp"
#include "server/PlayerSessions.hpp"
#include "server/ServerPlayer.hpp"
#include "server/TempDir.hpp"
#include "server/WorldMap.hpp"
#include "world/ItemDrop.hpp"

using namespace tessera;
using tessera::test::Eventually;
using tessera::test::HeadlessClient;

namespace {

// One popup as a client showed it. The colour is kept beside the text so that a test can check
// both.
struct Heard {
  std::string text;
  Color color;
};

// Stands in for the popup panel of a client: Show appends each line instead of drawing it, so
// lines.back() is the newest. Lines are never removed, so has() also finds text shown much earlier
// in the test, and matches on the whole string only.
struct PopupRecorder : SoftPopupPanel {
  std::vector<Heard> lines;
  void Show(const std::string& text, Color color) override { lines.push_back({text, color}); }
  bool has(const std::string& text) const {
    return std::any_of(lines.begin(), lines.end(), [&](const Heard& h) { return h.text == text; });
  }
};

class ServerBroadcast : public ::testing::Test {
 protected:
  ServerBroadcast() {
    // Port 0 lets the system pick a free port, so tests can run side by side; the real number is
    // read back through tcpPort() after start().
    ServerSettings s = ServerSettings::Defaults();
    s.httpPort = 0;
    s.tcpPort = 0;
    s.enetPort = 0;
    s.databasePath = dir.file("data/server.db");
    s.sharedSecretsFile = dir.file("config/shared-secrets.json");
    server = std::make_unique<GameServer>(s);
    server->start();
  }

  // Connects, runs frames until the player is in the world, and only then installs the recorder,
  // so lines shown while entering are not in it.
  HeadlessClient& enter(const std::string& account, PopupRecorder& popups) {
    clients.push_back(std::make_unique<HeadlessClient>(HeadlessClient::Options{.account = account}));
    HeadlessClient& c = *clients.back();
    EXPECT_TRUE(c.connect(server->tcpPort()));
    EXPECT_TRUE(until([&] { return c.inWorld(); }));
    PlayerRegistry::of(c.game()).uiSoftPopup = &popups;
    return c;
  }
  // Finds the server's object for a client's player by the net id both sides share. The client
  // must already have a player; the result is nullptr when the server has no such object or it
  // carries no ServerPlayer.
  ServerPlayer* serverPlayerOf(HeadlessClient& c) {
    NetworkIdentity* id = NetworkServer::Of(server->game()).spawned().Find(c.player()->netIdentity()->netId());
    return id != nullptr ? id->gameObject().GetComponent<ServerPlayer>() : nullptr;
  }
  // The server steps before the clients, each by 0.05 seconds, so 20 frames make one second of
  // play.
  void frame() {
    server->tick(0.05);
    for (auto& c : clients) c->tick(0.05);
  }
  bool until(const std::function<bool()>& done, double seconds = 20.0) {
    return Eventually(done, [this] { frame(); }, seconds);
  }

  // Members are destroyed in reverse order: the clients go before the server, and the directory
  // with its database goes after it.
  TempDir dir;
  std::unique_ptr<GameServer> server;
  std::vector<std::unique_ptr<HeadlessClient>> clients;
  PopupRecorder alicePopups, bobPopups;
};

TEST_F(ServerBroadcast, EveryoneOnlineSeesTheLineInWhiteAndAClientCannotSendIt) {
  HeadlessClient& alice = enter("alice", alicePopups);
  enter("bob", bobPopups);
  std::size_t reached = 0;
  {
    // The broadcast call takes no game, so the scope makes the server's the current one. The block
    // ends before any frame runs.
    Game::Scope scope(server->game());
    reached = SoftPopupBroadcast::SendSoftPopupToEveryOne("Double gold this hour", true);
  }
  EXPECT_EQ(reached, 2u);
  ASSERT_TRUE(until([&] { return alicePopups.has("Double gold this hour") && bobPopups.has("Double gold this hour"); }));
  EXPECT_EQ(alicePopups.lines.back().color, Color::white());
  {
    Game::Scope scope(server->game());
    SoftPopupBroadcast::SendSoftPopupToEveryOne("Quietly", false);
  }
  ASSERT_TRUE(until([&] { return bobPopups.has("Quietly"); }));

  // On a pure client the call is refused where it is made: nothing leaves, the log says why.
  std::size_t fromClient = 1;
  {
    Game::Scope scope(alice.game());
    fromClient = SoftPopupBroadcast::SendSoftPopupToEveryOne("forged", false);
  }
  EXPECT_EQ(fromClient, 0u);
  bool logged = false;
  for (const auto& line : alice.game().log().captured()) {
    logged = logged || line.text.find("[Server] function") != std::string::npos;
  }
  EXPECT_TRUE(logged);
  // An absence needs time to prove: 20 frames give a line that had left the client a second to
  // arrive.
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_FALSE(bobPopups.has("forged"));
}

TEST_F(ServerBroadcast, TheServerSaysGoodbyeBeforeItCloses) {
  enter("alice", alicePopups);
  server->farewell(0.3);
  ASSERT_TRUE(until([&] { return alicePopups.has(GameServer::kClosingMessage); }));
}

TEST_F(ServerBroadcast, APickUpIsToldByItsSoundAndAFloatingLine) {
  HeadlessClient& c = enter("finder", alicePopups);
  // A second recorder, apart from alicePopups, so a match proves the line came through
  // textIndicator and not through the soft popup panel.
  PopupRecorder floating;
  PlayerRegistry::of(c.game()).textIndicator = &floating;
  ServerPlayer* sp = serverPlayerOf(c);
  ASSERT_NE(sp, nullptr);
  // The key that lies in the forest clearing of the bundled world.
  const auto& spawns = server->world().objects().itemSpawns;
  ASSERT_FALSE(spawns.empty());
  {
    Game::Scope scope(server->game());
    sp->TeleportTo(spawns[0].cell);
  }
  ItemDrop* found = nullptr;
  ASSERT_TRUE(until([&] {
    // Searches the client's own spawned objects, so found is its copy of the drop. A drop must
    // also bear the name of the item listed at the spawn, or another drop nearby could match.
    for (auto& [id, identity] : c.client().spawned().all()) {
      if (auto* d = identity->gameObject().GetComponent<ItemDrop>(); d != nullptr && identity->gameObject().name() == spawns[0].item) found = d;
    }
    return found != nullptr;
  }));
  NetworkIdentity* keyId = found->netIdentity();
  {
    Game::Scope scope(c.game());
    c.player()->CmdItemPickup(keyId);
  }
  const std::string line = "+" + ScriptableItem::Find(std::string_view(spawns[0].item))->itemName;
  ASSERT_TRUE(until([&] { return floating.has(line); })) << line;
}

TEST_F(ServerBroadcast, ALevelGainedIsToldAndTheRatingRequestComesOnceAtItsLevel) {
  HeadlessClient& c = enter("climber", alicePopups);
  PopupRecorder floating;
  PlayerRegistry::of(c.game()).textIndicator = &floating;
  int asked = 0;
  PlayerRegistry::of(c.game()).triggerRatePopup = [&asked] { ++asked; };
  ServerPlayer* sp = serverPlayerOf(c);
  ASSERT_NE(sp, nullptr);
  // Adds experience in steps of 1000 until the level is reached. The awaited line uses the level
  // actually reached: if one step went from 1 to 3, gain(2) would wait for "Level 3!". A failed
  // ASSERT in here leaves only the lambda, not the test.
  auto gain = [&](std::int32_t toLevel) {
    {
      Game::Scope scope(server->game());
      while (sp->level() < toLevel) sp->AddExperience(1000);
    }
    const std::string line = "Level " + std::to_string(sp->level()) + "!";
    ASSERT_TRUE(until([&] { return floating.has(line); })) << line;
  };
  gain(2);
  EXPECT_EQ(asked, 0);
  gain(ServerPlayer::kRatingLevel);
  // Half a second more, so that a late or second request would be counted.
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(asked, 1);
  gain(ServerPlayer::kRatingLevel + 1);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(asked, 1) << "asked once";
}

}  // namespace
