// The server's word to everyone: SendSoftPopupToEveryOne on a GameServer in this process, heard
// by headless clients over TCP on loopback, the /announce command that uses it, and the notice
// the server gives when it closes.
#include <gtest/gtest.h>

#include "HeadlessClient.hpp"
#include "engine/Game.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/SoftPopupBroadcast.hpp"
#include "player/SoftPopupPanel.hpp"
#include "server/GameServer.hpp"
#include "server/PlayerSessions.hpp"
#include "server/TempDir.hpp"

using namespace tessera;
using tessera::test::Eventually;
using tessera::test::HeadlessClient;

namespace {

struct Heard {
  std::string text;
  Color color;
};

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
    ServerSettings s = ServerSettings::Defaults();
    s.httpPort = 0;
    s.tcpPort = 0;
    s.enetPort = 0;
    s.databasePath = dir.file("data/server.db");
    s.sharedSecretsFile = dir.file("config/shared-secrets.json");
    server = std::make_unique<GameServer>(s);
    server->start();
  }

  HeadlessClient& enter(const std::string& account, PopupRecorder& popups) {
    clients.push_back(std::make_unique<HeadlessClient>(HeadlessClient::Options{.account = account}));
    HeadlessClient& c = *clients.back();
    EXPECT_TRUE(c.connect(server->tcpPort()));
    EXPECT_TRUE(until([&] { return c.inWorld(); }));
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
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_FALSE(bobPopups.has("forged"));
}

TEST_F(ServerBroadcast, TheServerSaysGoodbyeBeforeItCloses) {
  enter("alice", alicePopups);
  server->farewell(0.3);
  ASSERT_TRUE(until([&] { return alicePopups.has(GameServer::kClosingMessage); }));
}

}  // namespace
