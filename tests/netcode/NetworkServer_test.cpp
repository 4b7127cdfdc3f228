/*
 * Runs the same replication tests over an in-memory, a TCP and an ENet transport. The fixture
 * starts a server and two clients and waits until both clients hold both players. The tests then
 * change objects or send calls on one side, tick the world until the effect shows up on the other,
 * and compare the copies. The net id links a server object to its client copies, since the
 * pointers differ from game to game. Spawning, destroying and remote calls happen inside a
 * Game::Scope for the game that performs them.
 */
#include "netcode/NetworkServer.hpp"

#include <gtest/gtest.h>

#include "NetworkTestWorld.hpp"
#include "netcode/MemoryClientTransport.hpp"
#include "netcode/MemoryServerTransport.hpp"
#include "netcode/TcpClientTransport.hpp"
#include "netcode/TcpServerTransport.hpp"
#include "netcode/EnetClientTransport.hpp"
#include "netcode/EnetServerTransport.hpp"

namespace tessera::test {
namespace {

struct TransportCase {
  std::string name;
  ServerTransportFactory server;
  ClientTransportFactory client;
  // Passed to TickUntil as its sleep flag, so socket transports get wall time between frames while
  // the in-memory one runs at full speed.
  bool realSockets;
  // GoogleTest finds this friend by argument-dependent lookup and prints the case name in failure
  // messages instead of raw bytes.
  friend void PrintTo(const TransportCase& c, std::ostream* os) { *os << c.name; }
};

// GoogleTest builds a new fixture for every test and parameter, so no objects or connections carry
// over from one test to the next.
class ServerAndTwoClients : public ::testing::TestWithParam<TransportCase> {
 protected:
  void SetUp() override {
    world = std::make_unique<NetworkTestWorld>(GetParam().server, GetParam().client, 2);
    // Waiting for two spawned objects per client lets the test bodies dereference LocalPlayer and
    // OnClient results without null checks. A failed ASSERT here makes GoogleTest skip the test
    // body.
    ASSERT_TRUE(Until([&] { return world->LocalPlayer<TestPlayer>(0) && world->LocalPlayer<TestPlayer>(1) &&
                                 world->cl(0).spawned().size() == 2 && world->cl(1).spawned().size() == 2; }));
  }
  // Gives up after 400 frames, which is 20 simulated seconds at the default step of 0.05. With
  // real sockets the 2 ms sleeps add at least 0.8 seconds of wall time.
  bool Until(const std::function<bool()>& done) { return world->TickUntil(done, 400, GetParam().realSockets); }
  // The server's object for client i's player.
  TestPlayer& ServerPlayer(std::size_t i) {
    // Takes the net id from the client's copy and looks it up on the server. Neither lookup is
    // checked, so client i must still have its local player.
    return *world->OnServer<TestPlayer>(world->LocalPlayer<TestPlayer>(i)->netId());
  }

  std::unique_ptr<NetworkTestWorld> world;
};

TEST_P(ServerAndTwoClients, EachClientOwnsItsPlayerAndSeesTheOther) {
  for (std::size_t i = 0; i < 2; ++i) {
    TestPlayer* mine = world->LocalPlayer<TestPlayer>(i);
    EXPECT_TRUE(mine->isLocalPlayer());
    EXPECT_TRUE(mine->isOwned());
    EXPECT_TRUE(mine->isClient());
    // The index 1 - i picks the other client: 0 gives 1 and 1 gives 0.
    TestPlayer* other = world->OnClient<TestPlayer>(i, world->LocalPlayer<TestPlayer>(1 - i)->netId());
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->isLocalPlayer());
    EXPECT_FALSE(other->isOwned());
  }
  EXPECT_TRUE(world->server->serverActive());
  EXPECT_TRUE(world->clients[0]->clientActive());
}

TEST_P(ServerAndTwoClients, ChangedStateReachesEveryObserverAndRunsHooks) {
  TestPlayer& p = ServerPlayer(0);
  p.health.set(50);
  // The value does not fit in 32 bits, so a truncated transfer would fail the comparison.
  p.gold.set(1234567890123);
  p.items.Add(7);
  p.items.Add(8);
  // Removing index 0 from {7, 8} leaves {8}, so the clients must apply the additions and the
  // removal in order.
  p.items.RemoveAt(0);
  p.cooldowns.Add(42, 12.5);
  p.names.Add("anna");
  p.target.set(&ServerPlayer(1));
  std::uint32_t netId = p.netId();
  ASSERT_TRUE(Until([&] {
    auto* a = world->OnClient<TestPlayer>(0, netId);
    auto* b = world->OnClient<TestPlayer>(1, netId);
    // Gold serves as the arrival signal for the whole batch, as all the changes were made before
    // the next tick.
    return a->gold.get() == 1234567890123 && b->gold.get() == 1234567890123;
  }));
  for (std::size_t i = 0; i < 2; ++i) {
    auto* c = world->OnClient<TestPlayer>(i, netId);
    EXPECT_EQ(c->health.get(), 50);
    EXPECT_EQ(c->items.items(), (std::vector<std::int32_t>{8}));
    ASSERT_NE(c->cooldowns.find(42), nullptr);
    EXPECT_EQ(*c->cooldowns.find(42), 12.5);
    EXPECT_EQ(c->names.items(), (std::vector<std::string>{"anna"}));
    // A reference must resolve to this client's own copy of player 1, not to the server's object.
    EXPECT_EQ(c->target.get(), world->OnClient<TestPlayer>(i, ServerPlayer(1).netId()));
    // One entry from the initial 1 to 50 shows that the hook ran once and received the old value
    // as well as the new one.
    EXPECT_EQ(c->healthChanges, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 50}}));
  }
}

TEST_P(ServerAndTwoClients, OwnerOnlyStateReachesOnlyTheOwner) {
  auto* secret = ServerPlayer(0).GetComponent<TestOwnerState>();
  secret->secret.set(99);
  ServerPlayer(0).health.set(3);  // something both receive, to know the state has arrived
  std::uint32_t netId = ServerPlayer(0).netId();
  ASSERT_TRUE(Until([&] { return world->OnClient<TestPlayer>(1, netId)->health.get() == 3 &&
                                 world->OnClient<TestPlayer>(0, netId)->health.get() == 3; }));
  EXPECT_EQ(world->OnClient<TestOwnerState>(0, netId)->secret.get(), 99);
  // The observer's player has this component too, because the template adds it everywhere. Its
  // value has to stay at the initial 0.
  EXPECT_EQ(world->OnClient<TestOwnerState>(1, netId)->secret.get(), 0);
}

TEST_P(ServerAndTwoClients, CommandRunsOnTheServerOnlyFromTheOwner) {
  TestPlayer* mine = world->LocalPlayer<TestPlayer>(0);
  // Client 0's copy of the other player, which it can see but does not own.
  TestPlayer* theirs = world->OnClient<TestPlayer>(0, world->LocalPlayer<TestPlayer>(1)->netId());
  {
    Game::Scope scope(*world->clients[0]);
    // The cast makes the argument type match the TestEntity pointer that CmdSetHealth takes.
    EXPECT_TRUE(mine->SendCommand("TestEntity", "CmdSetHealth", std::int32_t{77}, static_cast<TestEntity*>(theirs)));
    // The sending client itself refuses this call: SendCommand returns false and the client's log
    // gets the message checked below.
    EXPECT_FALSE(theirs->SendCommand("TestEntity", "CmdSetHealth", std::int32_t{5}, static_cast<TestEntity*>(mine)));
  }
  EXPECT_TRUE(world->clients[0]->log().contains("Command CmdSetHealth called on TestPlayer without authority."));
  ASSERT_TRUE(Until([&] { return ServerPlayer(0).commandsRun == 1; }));
  EXPECT_EQ(ServerPlayer(0).health.get(), 77);
  // The client passed a pointer to its own copy, and the server must receive its own object for
  // the same player.
  EXPECT_EQ(ServerPlayer(0).target.get(), &ServerPlayer(1));
  // Five more frames give a wrongly sent command time to arrive before the count is checked for
  // zero.
  world->Tick(5);
  EXPECT_EQ(ServerPlayer(1).commandsRun, 0);
}

TEST_P(ServerAndTwoClients, ClientCallsReachEveryObserverAndTargetCallsOnlyTheOwner) {
  TestPlayer& p = ServerPlayer(0);
  {
    Game::Scope scope(*world->server);
    EXPECT_TRUE(p.SendClientRpc("TestEntity", "RpcSay", std::string("hello")));
    // With a null connection the call goes to the owner of p, so client 0 receives 3.
    EXPECT_TRUE(p.SendTargetRpc(nullptr, "TestEntity", "TargetNotify", std::int32_t{3}));
    // With an explicit connection the call goes to that client even though it does not own p.
    // Client 1 receives 4 on its copy of player 0.
    EXPECT_TRUE(p.SendTargetRpc(ServerPlayer(1).connectionToClient(), "TestEntity", "TargetNotify", std::int32_t{4}));
  }
  std::uint32_t netId = p.netId();
  ASSERT_TRUE(Until([&] { return world->OnClient<TestPlayer>(0, netId)->rpcs.size() == 1 &&
                                 world->OnClient<TestPlayer>(1, netId)->rpcs.size() == 1; }));
  // Extra frames let a duplicate or misdirected call show up before the exact lists are compared.
  world->Tick(3);
  EXPECT_EQ(world->OnClient<TestPlayer>(0, netId)->rpcs, std::vector<std::string>{"hello"});
  EXPECT_EQ(world->OnClient<TestPlayer>(0, netId)->targetCalls, std::vector<std::int32_t>{3});
  EXPECT_EQ(world->OnClient<TestPlayer>(1, netId)->targetCalls, std::vector<std::int32_t>{4});
}

TEST_P(ServerAndTwoClients, DestroyAndDisconnectRemoveObjectsFromClients) {
  GameObject* monster = nullptr;
  {
    Game::Scope scope(*world->server);
    monster = world->server->scene().Instantiate("TestMonster");
    ASSERT_TRUE(world->srv().Spawn(*monster));
  }
  // The id is kept in a local because the checks after Destroy look the object up by id and no
  // longer touch the monster pointer.
  std::uint32_t monsterId = monster->GetComponent<NetworkIdentity>()->netId();
  ASSERT_TRUE(Until([&] { return world->OnClient<TestEntity>(0, monsterId) && world->OnClient<TestEntity>(1, monsterId); }));
  {
    Game::Scope scope(*world->server);
    world->srv().Destroy(*monster);
  }
  ASSERT_TRUE(Until([&] { return !world->OnClient<TestEntity>(0, monsterId) && !world->OnClient<TestEntity>(1, monsterId); }));

  // Read before the disconnect, while client 1 still has a local player to ask.
  std::uint32_t player1 = world->LocalPlayer<TestPlayer>(1)->netId();
  {
    Game::Scope scope(*world->clients[1]);
    world->cl(1).Disconnect();
  }
  EXPECT_FALSE(world->clients[1]->clientActive());
  // Waits for two effects of the disconnect: the player vanishes from client 0, and the server is
  // down to one connection.
  ASSERT_TRUE(Until([&] { return world->OnClient<TestPlayer>(0, player1) == nullptr && world->srv().connections().size() == 1; }));
  EXPECT_EQ(world->srv().spawned().Find(player1), nullptr);
}

TEST_P(ServerAndTwoClients, LateJoinerStartsItsInitialObjectsWithReferencesResolved) {
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  {
    Game::Scope scope(*world->server);
    a = world->server->scene().Instantiate("TestMonster");
    b = world->server->scene().Instantiate("TestMonster");
    world->srv().Spawn(*a);
    world->srv().Spawn(*b);
    // a refers to b, which is spawned after it: b arrives later in the group.
    a->GetComponent<TestEntity>()->target.set(b->GetComponent<TestEntity>());
  }
  EXPECT_EQ(a->GetComponent<TestEntity>()->startedServer, 1);
  // The new client gets index 2 and joins when both monsters are already spawned, so they reach it
  // as part of its initial state.
  world->AddClient();
  std::uint32_t aId = a->GetComponent<NetworkIdentity>()->netId();
  ASSERT_TRUE(Until([&] { return world->LocalPlayer<TestPlayer>(2) != nullptr && world->OnClient<TestEntity>(2, aId); }));
  TestEntity* lateA = world->OnClient<TestEntity>(2, aId);
  EXPECT_EQ(lateA->startedClient, 1);
  // The flag is recorded inside OnStartClient, so b must be resolvable before a's start callback
  // runs, not merely some frames later.
  EXPECT_TRUE(lateA->targetResolvedAtStart);
  // The monster was spawned without an owner, so the client gets no authority over it, unlike its
  // own player below.
  EXPECT_EQ(lateA->startedAuthority, 0);
  TestPlayer* me = world->LocalPlayer<TestPlayer>(2);
  EXPECT_EQ(me->startedClient, 1);
  EXPECT_EQ(me->startedAuthority, 1);
  EXPECT_EQ(me->startedLocalPlayer, 1);
}

TEST_P(ServerAndTwoClients, HiddenObjectLeavesTheClientsButStaysOnTheServer) {
  GameObject* monster = nullptr;
  {
    Game::Scope scope(*world->server);
    monster = world->server->scene().Instantiate("TestMonster");
    world->srv().Spawn(*monster);
  }
  auto* identity = monster->GetComponent<NetworkIdentity>();
  std::uint32_t id = identity->netId();
  ASSERT_TRUE(Until([&] { return world->OnClient<TestEntity>(0, id) && world->OnClient<TestEntity>(1, id); }));
  {
    Game::Scope scope(*world->server);
    identity->visibility = NetworkVisibility::ForceHidden;
    // Applies the changed visibility to an object that is already spawned.
    world->srv().RebuildObservers(*identity);
  }
  ASSERT_TRUE(Until([&] { return !world->OnClient<TestEntity>(0, id) && !world->OnClient<TestEntity>(1, id); }));
  // Hiding removes observers but does not despawn: the same identity stays registered under the
  // same id.
  EXPECT_EQ(world->srv().spawned().Find(id), identity);
  EXPECT_TRUE(identity->observers().empty());
  {
    Game::Scope scope(*world->server);
    identity->visibility = NetworkVisibility::Default;
    world->srv().RebuildObservers(*identity);
  }
  // The clients get the object back under its old net id, since it was never respawned.
  ASSERT_TRUE(Until([&] { return world->OnClient<TestEntity>(0, id) && world->OnClient<TestEntity>(1, id); }));
}

TEST_P(ServerAndTwoClients, NetworkTimeFollowsTheServerClock) {
  world->Tick(1);
  ASSERT_TRUE(Until([&] { return world->cl(0).networkTime().synchronised(); }));
  // Both clocks started within a few frames of each other; the estimate is close to the server.
  double estimate = world->cl(0).serverTime();
  // The tolerance of half a second equals ten frames of the default step.
  EXPECT_NEAR(estimate, world->srv().time(), 0.5);
  EXPECT_GE(world->cl(0).networkTime().rtt(), 0.0);
}

// The last lambda turns the case name into the test name suffix. GoogleTest requires such names to
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Transports, ServerAndTwoClients,
    ::testing::Values(
        TransportCase{"Memory", [] { return std::make_unique<MemoryServerTransport>(); },
                      [] { return std::make_unique<MemoryClientTransport>(); }, false},
        TransportCase{"Tcp", [] { return std::make_unique<TcpServerTransport>(); },
                      [] { return std::make_unique<TcpClientTransport>(); }, true},
        TransportCase{"Enet", [] { return std::make_unique<EnetServerTransport>(); },
                      [] { return std::make_unique<EnetClientTransport>(); }, true}),
    [](const ::testing::TestParamInfo<TransportCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tessera::test
