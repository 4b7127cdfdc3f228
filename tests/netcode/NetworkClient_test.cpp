/*
 * Checks the client's life beside a server: host mode with both in one Game, server shutdown,
 * losing and regaining readiness, and a spawn it cannot build. Apart from the host test, each
 * world holds a separate server and client joined by the in-memory transport. The tests change
 * something on one side, run ticks so that the messages can cross, then look at the other side's
 * object table, flags or log.
 */
#include "netcode/NetworkClient.hpp"

#include <gtest/gtest.h>

#include "NetworkTestWorld.hpp"
#include "netcode/MemoryClientTransport.hpp"
#include "netcode/MemoryServerTransport.hpp"

namespace tessera::test {
namespace {

// Server and client in one Game: the client side reuses the server's objects.
TEST(NetworkClient, HostModeSharesTheServersObjects) {
  TestEntity::RegisterCalls();
  Game game(GameOptions{"host"});
  Game::Scope scope(game);
  RegisterTestTemplates(game);
  NetworkServer& server = NetworkServer::Of(game);
  // Set before Listen, so it is in place when the first connection asks for its player.
  server.onAddPlayer = [&](NetworkConnection& c) {
    server.AddPlayerForConnection(c, *game.scene().Instantiate("TestPlayer"));
  };
  ASSERT_TRUE(server.Listen(std::make_unique<MemoryServerTransport>(), "", 0));
  NetworkClient& client = NetworkClient::Of(game);
  // The server listened on port 0, so the client asks it for the port it actually uses.
  ASSERT_TRUE(client.Connect(std::make_unique<MemoryClientTransport>(), "", server.port()));
  // Bounded to 10 frames, so a player that does not appear fails the next check instead of hanging
  // the test.
  for (int i = 0; i < 10 && client.localPlayer() == nullptr; ++i) game.Frame(0.05);
  ASSERT_NE(client.localPlayer(), nullptr);
  EXPECT_EQ(game.service<NetworkObjects>().size(), 1u) << "one object, not a copy";
  auto* player = client.localPlayer()->gameObject().GetComponent<TestPlayer>();
  // All three hold on the same component, because the client uses the server's object rather than
  // building its own.
  EXPECT_TRUE(player->isServer());
  EXPECT_TRUE(player->isClient());
  EXPECT_TRUE(player->isLocalPlayer());
  EXPECT_TRUE(player->SendCommand("TestEntity", "CmdSetHealth", std::int32_t{12}, static_cast<TestEntity*>(player)));
  EXPECT_TRUE(player->SendClientRpc("TestEntity", "RpcSay", std::string("hi")));
  // Both calls above travel as messages, so their effects are checked after a few frames.
  for (int i = 0; i < 5; ++i) game.Frame(0.05);
  EXPECT_EQ(player->health.get(), 12);
  EXPECT_EQ(player->rpcs, std::vector<std::string>{"hi"});

  client.Disconnect();
  for (int i = 0; i < 5; ++i) game.Frame(0.05);
  EXPECT_FALSE(game.clientActive());
  // Leaving as a client must not take the server down with it, although both live in the same
  // Game.
  EXPECT_TRUE(game.serverActive());
  server.Shutdown();
  // The client's disconnect is already done, so it is the server's shutdown that must leave the
  // shared table empty.
  EXPECT_EQ(game.service<NetworkObjects>().size(), 0u);
}

TEST(NetworkClient, ServerShutdownStopsTheClientAndDropsItsObjects) {
  NetworkTestWorld world([] { return std::make_unique<MemoryServerTransport>(); },
                         [] { return std::make_unique<MemoryClientTransport>(); }, 1);
  int disconnects = 0;
  // A counter rather than a flag, so that a second notification for the same shutdown would be
  // noticed.
  world.cl(0).onDisconnected = [&] { ++disconnects; };
  ASSERT_TRUE(world.TickUntil([&] { return world.LocalPlayer<TestPlayer>(0) != nullptr; }));
  GameObject* player = &world.LocalPlayer<TestPlayer>(0)->gameObject();
  (void)player;
  {
    Game::Scope scope(*world.server);
    world.srv().Shutdown();
  }
  world.Tick(2);
  EXPECT_FALSE(world.cl(0).active());
  EXPECT_EQ(disconnects, 1);
  EXPECT_EQ(world.cl(0).spawned().size(), 0u);
  EXPECT_EQ(world.cl(0).localPlayer(), nullptr);
}

TEST(NetworkClient, NotReadyDropsTheWorldUntilTheClientIsReadyAgain) {
  NetworkTestWorld world([] { return std::make_unique<MemoryServerTransport>(); },
                         [] { return std::make_unique<MemoryClientTransport>(); }, 1);
  ASSERT_TRUE(world.TickUntil([&] { return world.LocalPlayer<TestPlayer>(0) != nullptr; }));
  {
    Game::Scope scope(*world.server);
    // The connection stays open; what the client loses is its ready state and, with it, the
    // objects it was shown.
    world.srv().SetClientNotReady(*world.srv().connections().begin()->second);
  }
  ASSERT_TRUE(world.TickUntil([&] { return world.cl(0).spawned().size() == 0; }, 20));
  EXPECT_FALSE(world.cl(0).ready());
  {
    Game::Scope scope(*world.clients[0]);
    // The client has to ask again. The server then spawns the objects for it anew, and the local
    // player comes back without a new connection.
    EXPECT_TRUE(world.cl(0).Ready());
  }
  ASSERT_TRUE(world.TickUntil([&] { return world.LocalPlayer<TestPlayer>(0) != nullptr; }, 20));
}

TEST(NetworkClient, SpawnOfAnUnknownAssetIsLoggedAndSkipped) {
  NetworkTestWorld world([] { return std::make_unique<MemoryServerTransport>(); },
                         [] { return std::make_unique<MemoryClientTransport>(); }, 1);
  ASSERT_TRUE(world.TickUntil([&] { return world.LocalPlayer<TestPlayer>(0) != nullptr; }));
  {
    Game::Scope scope(*world.server);
    GameObject& odd = world.server->scene().CreateObject("odd", nullptr, [](GameObject& g) {
      // The object is built in code, so the server needs no template for it. The client has only
      // the asset id to go by, and no template carries this one.
      g.AddComponent<NetworkIdentity>().setAssetId(*Guid::Parse("99999999-9999-9999-9999-999999999999"));
    });
    world.srv().Spawn(odd);
  }
  world.Tick(3);
  EXPECT_TRUE(world.clients[0]->log().contains("no template with asset id 99999999-9999-9999-9999-999999999999"));
  // The failed spawn costs the client that one object and not its connection.
  EXPECT_TRUE(world.cl(0).isConnected());
}

}  // namespace
}  // namespace tessera::test
