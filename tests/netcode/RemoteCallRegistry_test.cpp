/*
 * Checks how remote calls are named, registered, sent and refused, first on the registry alone and
 * then in a world of one server and two clients over the memory transport. A call travels as a
 * hash of its class and call names, which the receiver looks up to find the function and its
 * argument types. The sender checks its own state before sending, so tests of the server's checks
 * build the messages by hand to get past that. Log lines go to the game whose scope is current,
 * which is why sends and direct invokes sit inside a scope.
 */
#include "netcode/RemoteCallRegistry.hpp"

#include <gtest/gtest.h>

#include "netcode/RpcMessage.hpp"

#include "NetworkTestWorld.hpp"
#include "netcode/CommandMessage.hpp"
#include "netcode/MemoryClientTransport.hpp"
#include "netcode/MemoryServerTransport.hpp"

namespace tessera::test {
namespace {

// Fixed values pin the hash, because both ends work it out from the names and must agree. The sum
// is cut to its low 32 bits and read as signed, which is how two of the three come out negative.
TEST(RemoteCallHash, ClassHashTimes503PlusCallHashWrapsAt32Bits) {
  struct Case {
    const char* cls;
    const char* call;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"Entity", "RpcOnDamageReceived", 133937907},
      {"Player", "CmdSetTarget", -1168434792},
      {"TestEntity", "CmdSetHealth", -1230201841},
  };
  for (const Case& c : cases) EXPECT_EQ(RemoteCallHash(c.cls, c.call), c.expected) << c.cls << "." << c.call;
}

// Registering the same command under its own names again succeeds, so RegisterCalls can run in
// many tests of one process. Only a different call under a hash already taken is refused.
TEST(RemoteCallRegistry, SameHashForAnotherCallIsRefused) {
  TestEntity::RegisterCalls();
  Game game;
  Game::Scope scope(game);
  EXPECT_TRUE(RemoteCallRegistry::RegisterCommand("TestEntity", "CmdSetHealth", &TestEntity::CmdSetHealth));
  // Same names as a different kind of call: a distinct call under a taken hash.
  EXPECT_FALSE(RemoteCallRegistry::RegisterClientRpc("TestEntity", "CmdSetHealth", &TestEntity::RpcSay));
  EXPECT_TRUE(game.log().contains("Remote call TestEntity.CmdSetHealth refused"));
}

// Containers are judged by what they hold, through more than one layer: an optional vector of Guid
// cannot name an entity, an optional vector of GameObject pointers can. An unknown type counts as
// one that can, so a false answer is given only where the type rules it out.
TEST(RemoteCallRegistry, OnlyArgumentsThatCanNameAnEntityAskForTheEntityTable) {
  struct Custom {};
  EXPECT_FALSE(RemoteCallArgMayReferToEntities<std::int32_t>());
  EXPECT_FALSE(RemoteCallArgMayReferToEntities<std::string>());
  EXPECT_FALSE(RemoteCallArgMayReferToEntities<Vector2>());
  EXPECT_FALSE(RemoteCallArgMayReferToEntities<std::vector<float>>());
  EXPECT_FALSE(RemoteCallArgMayReferToEntities<std::optional<std::vector<Guid>>>());
  EXPECT_TRUE(RemoteCallArgMayReferToEntities<GameObject*>());
  EXPECT_TRUE(RemoteCallArgMayReferToEntities<std::vector<NetworkIdentity*>>());
  EXPECT_TRUE(RemoteCallArgMayReferToEntities<std::optional<std::vector<GameObject*>>>());
  EXPECT_TRUE(RemoteCallArgMayReferToEntities<Custom>()) << "a game type's own reader might read one";
  TestEntity::RegisterCalls();
  const auto* setHealth = RemoteCallRegistry::Find(RemoteCallHash("TestEntity", "CmdSetHealth"));
  ASSERT_NE(setHealth, nullptr);
  // One argument is enough to set the flag for the whole call: the health is a plain integer, but
  // the second argument is an entity.
  EXPECT_TRUE(setHealth->mayReferToEntities) << "it takes a target";
  const auto* say = RemoteCallRegistry::Find(RemoteCallHash("TestEntity", "RpcSay"));
  ASSERT_NE(say, nullptr);
  EXPECT_FALSE(say->mayReferToEntities);
}

class RemoteCalls : public ::testing::Test {
 protected:
  RemoteCalls()
      : world([] { return std::make_unique<MemoryServerTransport>(); },
              [] { return std::make_unique<MemoryClientTransport>(); }, 2) {
    // The tests look up players at once, so setup runs until both clients have their own. The
    // count of 2 means that client 1 also holds the other client's player.
    world.TickUntil([&] { return world.LocalPlayer<TestPlayer>(0) && world.LocalPlayer<TestPlayer>(1) &&
                                 world.cl(1).spawned().size() == 2; });
  }
  NetworkTestWorld world;
};

// Invoke is called directly, with no message in between. The current scope decides which side the
// call arrives on: the command is refused under the client's game, the two client calls under the
// server's.
TEST_F(RemoteCalls, CallsReceivedOnTheWrongSideAreLoggedAndDropped) {
  TestPlayer* client = world.LocalPlayer<TestPlayer>(0);
  TestPlayer* server = world.OnServer<TestPlayer>(client->netId());
  NetworkWriter args;
  args.WriteInt(5);
  // Net id 0 stands for no target.
  args.WriteUInt(0);
  {
    Game::Scope scope(*world.clients[0]);
    NetworkReader r(args.data());
    EXPECT_FALSE(RemoteCallRegistry::Invoke(RemoteCallHash("TestEntity", "CmdSetHealth"), *client, r, nullptr));
  }
  EXPECT_TRUE(world.clients[0]->log().contains("Command CmdSetHealth called on client."));
  NetworkWriter text;
  text.WriteString("x");
  Game::Scope scope(*world.server);
  NetworkReader r1(text.data());
  EXPECT_FALSE(RemoteCallRegistry::Invoke(RemoteCallHash("TestEntity", "RpcSay"), *server, r1, nullptr));
  NetworkReader r2(args.data());
  EXPECT_FALSE(RemoteCallRegistry::Invoke(RemoteCallHash("TestEntity", "TargetNotify"), *server, r2, nullptr));
  EXPECT_TRUE(world.server->log().contains("RPC RpcSay called on server."));
  EXPECT_TRUE(world.server->log().contains("TargetRPC TargetNotify called on server."));
  EXPECT_TRUE(server->rpcs.empty());
}

// A client or target call sent to the server by a peer: logged and dropped, and what follows it
// in the same batch still arrives.
TEST_F(RemoteCalls, AClientCallArrivingAtTheServerIsDroppedAndTheConnectionGoesOn) {
  TestPlayer* client = world.LocalPlayer<TestPlayer>(0);
  TestPlayer* server = world.OnServer<TestPlayer>(client->netId());
  NetworkWriter text;
  text.WriteString("x");
  {
    Game::Scope scope(*world.clients[0]);
    // Built by hand because SendClientRpc refuses to send from a game without an active server.
    RpcMessage m{client->netId(), 0, RemoteCallHash("TestEntity", "RpcSay"), {}};
    m.payload.assign(text.data().begin(), text.data().end());
    ASSERT_TRUE(world.cl(0).Send(m));
    // Sent behind the bad call on purpose: the health of 7 can only arrive if the server stepped
    // over the dropped call's payload to the exact start of this message.
    client->SendCommand("TestEntity", "CmdSetHealth", std::int32_t{7}, static_cast<TestEntity*>(nullptr));
  }
  ASSERT_TRUE(world.TickUntil([&] { return server->health.get() == 7; })) << "the command behind it";
  EXPECT_TRUE(world.server->log().contains("RPC RpcSay called on server."));
  EXPECT_TRUE(world.cl(0).active()) << "the connection stays";
  EXPECT_TRUE(server->rpcs.empty());
}

// Takes away one condition at a time and checks that the send returns false with a log line naming
// the reason. The client and its player are otherwise in working order, so no other check can be
// what refuses.
TEST_F(RemoteCalls, NothingIsSentWithoutARunningReadyOwningClient) {
  TestPlayer* mine = world.LocalPlayer<TestPlayer>(0);
  Game& client = *world.clients[0];
  Game::Scope scope(client);
  // The argument types are taken from the call itself and must match the registered ones, so
  // leaving out the target is a mismatch. This is also why a null target is cast to TestEntity*
  // elsewhere: a bare nullptr has another type.
  EXPECT_FALSE(mine->SendCommand("TestEntity", "CmdSetHealth", std::int32_t{1}));  // arguments do not match
  EXPECT_TRUE(client.log().contains("do not match its registration"));
  EXPECT_FALSE(mine->SendCommand("TestEntity", "CmdUnknown"));
  EXPECT_TRUE(client.log().contains("Remote call TestEntity.CmdUnknown is not registered"));
  EXPECT_FALSE(mine->SendClientRpc("TestEntity", "RpcSay", std::string("from a client")));
  EXPECT_TRUE(client.log().contains("RPC RpcSay called on TestPlayer without an active server."));

  // Changes only the client's own flag; the refusal comes from the sender, without asking the
  // server.
  world.cl(0).connection()->setReady(false);
  EXPECT_FALSE(mine->SendCommand("TestEntity", "CmdSetHealth", std::int32_t{1}, static_cast<TestEntity*>(nullptr)));
  EXPECT_TRUE(client.log().contains("Command CmdSetHealth called on TestPlayer before the connection is ready."));
  world.cl(0).connection()->setReady(true);

  world.cl(0).Disconnect();
  EXPECT_FALSE(client.clientActive());
}

// A game that runs neither server nor client. The object still has its identity and its component,
// so the missing client is the reason left, and the log gives the object's own name.
TEST_F(RemoteCalls, CommandWithoutTheClientRunningIsNotSent) {
  Game lone;
  Game::Scope scope(lone);
  GameObject& o = lone.scene().CreateObject("alone", nullptr, [](GameObject& g) {
    g.AddComponent<NetworkIdentity>();
    g.AddComponent<TestEntity>();
  });
  EXPECT_FALSE(o.GetComponent<TestEntity>()->SendCommand("TestEntity", "CmdSetHealth", std::int32_t{1},
                                                          static_cast<TestEntity*>(nullptr)));
  EXPECT_TRUE(lone.log().contains("Command CmdSetHealth called on alone without an active client."));
}

TEST_F(RemoteCalls, ServerDropsACommandFromAConnectionThatDoesNotOwnTheObject) {
  std::uint32_t victim = world.LocalPlayer<TestPlayer>(0)->netId();
  NetworkWriter args;
  args.WriteInt(1);
  args.WriteUInt(0);
  // The call, component and arguments are valid, so ownership is the one thing wrong with this
  // command.
  CommandMessage forged{victim, 0, RemoteCallHash("TestEntity", "CmdSetHealth"), args.ToVector()};
  {
    Game::Scope scope(*world.clients[1]);
    world.cl(1).Send(forged);  // bypasses the client's own authority check
  }
  // There is no event to wait for when a command is dropped, so a few ticks are run to give it
  // time to arrive before the count is checked.
  world.Tick(3);
  EXPECT_EQ(world.OnServer<TestPlayer>(victim)->commandsRun, 0);
  // Connections are numbered from 1, so client index 1 is connection 2.
  EXPECT_TRUE(world.server->log().contains("Command CmdSetHealth on TestPlayer from connection 2 dropped: the connection does not own the object"));
  EXPECT_TRUE(world.cl(1).isConnected()) << "a refused command is not a protocol error";
}

TEST_F(RemoteCalls, CommandWithUnreadableArgumentsDropsTheConnection) {
  std::uint32_t mine = world.LocalPlayer<TestPlayer>(1)->netId();
  // Two bytes where the first argument, an integer, takes four. The sender owns the object, so the
  // command passes that check and fails on reading, which costs the connection, unlike a command
  // on another's object.
  CommandMessage broken{mine, 0, RemoteCallHash("TestEntity", "CmdSetHealth"), {1, 2}};
  {
    Game::Scope scope(*world.clients[1]);
    world.cl(1).Send(broken);
  }
  world.TickUntil([&] { return !world.cl(1).active(); }, 20);
  EXPECT_FALSE(world.cl(1).active());
  EXPECT_TRUE(world.server->log().contains("Connection 2 dropped: Read past the end of the data"));
  // The player is looked up again by its id; a pointer kept from before the disconnect would point
  // to a destroyed object.
  EXPECT_EQ(world.OnServer<TestPlayer>(mine), nullptr) << "its player went with it";
}

TEST_F(RemoteCalls, CommandNamingAMissingComponentOrCallIsMalformed) {
  std::uint32_t mine = world.LocalPlayer<TestPlayer>(0)->netId();
  {
    Game::Scope scope(*world.clients[0]);
    // TestPlayer has two components, so 0 and 1 are the valid indexes. The arguments are empty
    // too, but the index is what gets reported: it is checked before they are read.
    world.cl(0).Send(CommandMessage{mine, 9, RemoteCallHash("TestEntity", "CmdSetHealth"), {}});
  }
  world.TickUntil([&] { return !world.cl(0).active(); }, 20);
  EXPECT_TRUE(world.server->log().contains("command names component 9 of TestPlayer, which has 2"));
}

TEST_F(RemoteCalls, CommandReferencesResolveOnlyToObjectsTheSenderObserves) {
  GameObject* hidden = nullptr;
  {
    Game::Scope scope(*world.server);
    hidden = world.server->scene().Instantiate("TestMonster");
    // Set before Spawn, so the object is hidden from its first moment on the network.
    hidden->GetComponent<NetworkIdentity>()->visibility = NetworkVisibility::ForceHidden;
    world.srv().Spawn(*hidden);
  }
  std::uint32_t mine = world.LocalPlayer<TestPlayer>(0)->netId();
  NetworkWriter args;
  args.WriteInt(3);
  args.WriteUInt(hidden->GetComponent<NetworkIdentity>()->netId());  // guessed, never seen
  {
    Game::Scope scope(*world.clients[0]);
    world.cl(0).Send(CommandMessage{mine, 0, RemoteCallHash("TestEntity", "CmdSetHealth"), args.ToVector()});
  }
  // Waiting for the run count matters: the target is null before the command as well, so the next
  // check means something only once the call has run. An id that does not resolve becomes null and
  // does not stop the call.
  ASSERT_TRUE(world.TickUntil([&] { return world.OnServer<TestPlayer>(mine)->commandsRun == 1; }, 20));
  EXPECT_EQ(world.OnServer<TestPlayer>(mine)->target.get(), nullptr);
}

// The small calls on either side show the order: the batch already holding "before" has to go out
// ahead of the large message, and "after" may not overtake it.
TEST_F(RemoteCalls, MessageLargerThanTheBatchTravelsAloneAndArrivesWhole) {
  TestPlayer* server = world.OnServer<TestPlayer>(world.LocalPlayer<TestPlayer>(0)->netId());
  std::string big(5000, 'x');  // the memory transport closes batches at 1200 bytes
  {
    Game::Scope scope(*world.server);
    EXPECT_TRUE(server->SendClientRpc("TestEntity", "RpcSay", std::string("before")));
    EXPECT_TRUE(server->SendClientRpc("TestEntity", "RpcSay", big));
    EXPECT_TRUE(server->SendClientRpc("TestEntity", "RpcSay", std::string("after")));
  }
  TestPlayer* client = world.LocalPlayer<TestPlayer>(0);
  ASSERT_TRUE(world.TickUntil([&] { return client->rpcs.size() == 3; }, 20));
  EXPECT_EQ(client->rpcs, (std::vector<std::string>{"before", big, "after"}));
}

}  // namespace
}  // namespace tessera::test
