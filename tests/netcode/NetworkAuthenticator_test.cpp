/*
 * Runs a token login between a server and a client over the in-memory transport and checks who
 * gets in. The client sends TestLogin, the server's handler compares the token and either rejects
 * the connection or answers with TestAdmitted and accepts it, and the client accepts on its own
 * side when that answer arrives. The other tests cover peers that skip the login, let the time
 * limit pass, or send a login after the server's authenticator was replaced. Edits and sends made
 * on one game from a test are wrapped in that game's Scope.
 */
#include "netcode/NetworkAuthenticator.hpp"

#include <gtest/gtest.h>

#include "NetworkTestWorld.hpp"
#include "netcode/MemoryClientTransport.hpp"
#include "netcode/MemoryServerTransport.hpp"
#include "netcode/ReadyMessage.hpp"

namespace tessera::test {
namespace {

// Carries the token to the server. The full name decides the message id, so both sides must
// register and send this same type.
struct TestLogin {
  static constexpr std::string_view kFullName = "Tests.TestLogin";
  std::string token;
  void Write(NetworkWriter& w) const { w.WriteString(token); }
  static TestLogin Read(NetworkReader& r) { return {r.ReadString()}; }
};
struct TestAdmitted {
  static constexpr std::string_view kFullName = "Tests.TestAdmitted";
  void Write(NetworkWriter&) const {}
  static TestAdmitted Read(NetworkReader&) { return {}; }
};

// Admits a connection once it presents the token "open sesame".
class TokenAuthenticator : public NetworkAuthenticator {
 public:
  // One class serves both ends. The token matters only on the client, where OnClientAuthenticate
  // sends it; the server's handler compares against a fixed text.
  explicit TokenAuthenticator(std::string token) : token_(std::move(token)) {}
  void OnStartServer(NetworkServer& server) override {
    // Registered with false as the last argument, because the login arrives on a connection that
    // is not authenticated yet; with true it would be refused before the handler ran.
    server.RegisterHandler<TestLogin>(
        [&server](NetworkConnection& c, const TestLogin& m) {
          if (m.token != "open sesame") {
            server.RejectAuthentication(c);
            return;
          }
          // The answer is sent ahead of the accept, so it is queued before anything that accepting
          // the connection may send.
          c.Send(TestAdmitted{});
          server.AcceptAuthentication(c);
        },
        false);
  }
  void OnServerAuthenticate(NetworkServer&, NetworkConnection&) override {}  // waits for TestLogin
  void OnStartClient(NetworkClient& client) override {
    // Also registered with false: the client is not authenticated until this very handler has run.
    client.RegisterHandler<TestAdmitted>([&client](NetworkConnection&, const TestAdmitted&) { client.AcceptAuthentication(); },
                                         false);
  }
  void OnClientAuthenticate(NetworkClient& client) override { client.Send(TestLogin{token_}); }

 private:
  std::string token_;
};

// The server's authenticator gets an empty token since it does not use it. The client's token is
// captured by value, so the set-up function does not depend on this function's argument staying
// alive.
NetworkTestWorld WorldWithToken(std::string token) {
  return NetworkTestWorld(
      [] { return std::make_unique<MemoryServerTransport>(); }, [] { return std::make_unique<MemoryClientTransport>(); },
      1, [](NetworkServer& s) { s.SetAuthenticator(std::make_unique<TokenAuthenticator>("")); },
      [token](NetworkClient& c) { c.SetAuthenticator(std::make_unique<TokenAuthenticator>(token)); });
}

TEST(NetworkAuthenticator, RightTokenIsAdmittedAndGetsItsPlayer) {
  NetworkTestWorld world = WorldWithToken("open sesame");
  // The player appears only after the login has gone through, so waiting for it covers the whole
  // exchange.
  ASSERT_TRUE(world.TickUntil([&] { return world.LocalPlayer<TestPlayer>(0) != nullptr; }));
  EXPECT_TRUE(world.cl(0).isAuthenticated());
  EXPECT_TRUE(world.srv().connections().begin()->second->isAuthenticated());
}

TEST(NetworkAuthenticator, WrongTokenIsRefusedAndDisconnected) {
  NetworkTestWorld world = WorldWithToken("guess");
  // The result is not looked at here; the check below reports it if the client is still active
  // after 50 ticks.
  world.TickUntil([&] { return !world.cl(0).active(); }, 50);
  EXPECT_FALSE(world.cl(0).active());
  EXPECT_TRUE(world.server->log().contains("Connection 1 refused by the authenticator"));
  EXPECT_TRUE(world.srv().connections().empty());
  // The refused peer got no player: nothing was spawned on the server.
  EXPECT_EQ(world.srv().spawned().size(), 0u);
}

TEST(NetworkAuthenticator, MessagesThatNeedAuthenticationDropAnUnauthenticatedPeer) {
  NetworkTestWorld world = WorldWithToken("no token yet");
  {
    Game::Scope scope(*world.clients[0]);
    // Without its authenticator the client sends no TestLogin, while the server keeps its own and
    // goes on waiting for one.
    world.cl(0).SetAuthenticator(nullptr);
  }
  world.Tick(1);  // connected, not authenticated
  {
    Game::Scope scope(*world.clients[0]);
    // ReadyMessage needs an authenticated connection on the server, so it gets the peer dropped
    // rather than being ignored.
    world.cl(0).Send(ReadyMessage{});
  }
  world.TickUntil([&] { return !world.cl(0).active(); }, 50);
  EXPECT_TRUE(world.server->log().contains("Tessera.Netcode.ReadyMessage received before authentication"));
}

TEST(NetworkAuthenticator, PeerThatNeverAuthenticatesIsDroppedAfterTheTimeout) {
  // Does nothing when asked to authenticate, so the server waits for a login that does not come.
  class Silent : public NetworkAuthenticator {
   public:
    void OnClientAuthenticate(NetworkClient&) override {}
  };
  NetworkTestWorld world(
      [] { return std::make_unique<MemoryServerTransport>(); }, [] { return std::make_unique<MemoryClientTransport>(); },
      1,
      [](NetworkServer& s) {
        s.SetAuthenticator(std::make_unique<TokenAuthenticator>(""));
        s.authenticationTimeout = 1.0;
      },
      [](NetworkClient& c) { c.SetAuthenticator(std::make_unique<Silent>()); });
  world.Tick(10);  // 0.5 s: still waiting
  EXPECT_TRUE(world.cl(0).active());
  // Ten ticks make 0.5 s, so the limit of 1 s falls at about tick 20. The 60 further ticks allowed
  // are 3 s, well past it.
  world.TickUntil([&] { return !world.cl(0).active(); }, 60);
  EXPECT_FALSE(world.cl(0).active());
  EXPECT_TRUE(world.server->log().contains("Connection 1 dropped: not authenticated after 1 s"));
}

TEST(NetworkAuthenticator, ReplacingTheAuthenticatorOfARunningServerLeavesNoHandlerDangling) {
  // Counts logins through a handler that points back at itself.
  class Counting : public NetworkAuthenticator {
   public:
    void OnStartServer(NetworkServer& server) override {
      // The handler holds a plain pointer to this authenticator, and the server keeps the handler.
      // The object therefore has to outlive its registration, even after it stops being the
      // server's authenticator.
      server.RegisterHandler<TestLogin>([this](NetworkConnection&, const TestLogin&) { ++logins; }, false);
    }
    void OnServerAuthenticate(NetworkServer&, NetworkConnection&) override {}
    int logins = 0;
  };
  class Silent : public NetworkAuthenticator {
   public:
    void OnClientAuthenticate(NetworkClient&) override {}
  };
  NetworkTestWorld world(
      [] { return std::make_unique<MemoryServerTransport>(); }, [] { return std::make_unique<MemoryClientTransport>(); },
      1, [](NetworkServer& s) { s.SetAuthenticator(std::make_unique<Counting>()); },
      [](NetworkClient& c) { c.SetAuthenticator(std::make_unique<Silent>()); });
  world.Tick(2);
  {
    Game::Scope scope(*world.server);
    world.srv().SetAuthenticator(nullptr);  // while listening
  }
  {
    Game::Scope scope(*world.clients[0]);
    // Sent after the replacement, so the server looks up a handler that the former authenticator
    // registered.
    world.cl(0).Send(TestLogin{"late"});
  }
  world.Tick(4);  // the old handler runs on a live authenticator (ASan would see a freed one)
  EXPECT_TRUE(world.srv().active());
}

}  // namespace
}  // namespace tessera::test
