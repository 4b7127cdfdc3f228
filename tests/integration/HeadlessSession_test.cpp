// The connection rules of the client without a window, against the stand-in server.
#include "ui/HeadlessSession.hpp"

#include <gtest/gtest.h>

#include "integration/LoopbackWorld.hpp"
#include "net/ErrorMsg.hpp"
#include "netcode/NetworkConnection.hpp"
#include "ui/ClientApp.hpp"

namespace tessera::test {
namespace {

class HeadlessSessionTest : public ::testing::Test {
 protected:
  // The login check and port are set before the client is built, and the memory transport replaces
  // a socket, so both sides advance only when Run() ticks them.
  HeadlessSessionTest() {
    world.loginCheck = [](const LoginMsg& m) { return LoginVerdict::Admit(m.account, "a-sign-in-token"); };
    ClientOptions o;
    o.port = world.port;
    o.account = "walker";
    o.makeTransport = [] { return std::make_unique<MemoryClientTransport>(); };
    client = std::make_unique<ClientApp>(o);
  }
  // Frames of both sides until `done` or the verdict ends the session.
  HeadlessSession::Verdict Run(const std::function<bool()>& done, int frames = 600) {
    // Going is also the answer when `done` holds before the first frame. Running out of frames
    // returns the last verdict, so callers that need a result check it separately. The default 600
    // frames at 0.05 make 30 s of session time.
    HeadlessSession::Verdict v = HeadlessSession::Verdict::Going;
    for (int i = 0; i < frames && !done(); ++i) {
      world.Tick(0.05);
      client->Tick(0.05);
      // The session is updated after both ticks, so it judges the state this frame left behind.
      // Its lines gather in `said`, one per row, across all Run() calls of a test.
      v = session.Update(*client, 0.05, [this](const std::string& line) { said += line + "\n"; });
      if (v == HeadlessSession::Verdict::Ended) break;
    }
    return v;
  }
  void SendToAll(const ErrorMsg& m) {
    Game::Scope scope(world.server);
    for (const auto& [id, c] : NetworkServer::Of(world.server).connections()) c->Send(m);
  }
  void DropAll() {
    Game::Scope scope(world.server);
    NetworkServer& s = NetworkServer::Of(world.server);
    // The pointers are collected first so that Disconnect() cannot alter the connection map while
    // it is being iterated.
    std::vector<NetworkConnection*> all;
    for (const auto& [id, c] : s.connections()) all.push_back(c.get());
    for (NetworkConnection* c : all) s.Disconnect(*c);
  }

  LoopbackWorld world;
  std::unique_ptr<ClientApp> client;
  HeadlessSession session;
  std::string said;
};

TEST_F(HeadlessSessionTest, AnErrorThatKeepsTheConnectionIsShownAndTheSessionGoesOn) {
  ASSERT_TRUE(client->Connect());
  ASSERT_NE(Run([&] { return client->inWorld(); }), HeadlessSession::Verdict::Ended) << said;
  SendToAll({"The server restarts in 5 minutes", false});
  EXPECT_NE(Run([&] { return said.find("restarts") != std::string::npos; }), HeadlessSession::Verdict::Ended);
  EXPECT_NE(said.find("server: The server restarts in 5 minutes"), std::string::npos) << said;
  // Twenty more frames, one second of session time, give a delayed disconnect the chance to show.
  Run([] { return false; }, 20);
  EXPECT_TRUE(client->inWorld()) << said;
}

TEST_F(HeadlessSessionTest, ARefusedSignInEndsWithTheServersOwnText) {
  // Replaces the fixture's admitting check; this has to happen before Connect() so that the first
  // sign-in meets the refusal.
  world.loginCheck = [](const LoginMsg&) { return LoginVerdict::Refuse("Outdated version"); };
  ASSERT_TRUE(client->Connect());
  EXPECT_EQ(Run([] { return false; }), HeadlessSession::Verdict::Ended);
  EXPECT_NE(said.find("error: Outdated version"), std::string::npos) << said;
}

TEST_F(HeadlessSessionTest, ALostConnectionIsMadeAgainWithTheSignInToken) {
  ASSERT_TRUE(client->Connect());
  ASSERT_NE(Run([&] { return client->inWorld(); }), HeadlessSession::Verdict::Ended) << said;
  ASSERT_TRUE(client->holdsToken());
  DropAll();
  // Both conditions are needed: right after the drop the client may still count as in the world,
  // so inWorld() alone could end the wait before any reconnect.
  EXPECT_NE(Run([&] { return said.find("reconnecting with") != std::string::npos && client->inWorld(); }),
            HeadlessSession::Verdict::Ended)
      << said;
  EXPECT_TRUE(client->inWorld()) << said;
  EXPECT_NE(said.find("connection lost"), std::string::npos) << said;
}

}  // namespace
}  // namespace tessera::test
