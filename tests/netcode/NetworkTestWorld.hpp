/*
 * Provides an in-process network of one server game and several client games, with the small
 * replicated components that the tests inspect. Constructing the world registers the remote calls
 * and object templates, starts the server listening and then connects the clients. Nothing
 * advances by itself: a test calls Tick or TickUntil, which runs the server's frame and then the
 * clients' frames, each inside its own Game::Scope. The lookup helpers find the copy of an object
 * in a given game by its net id or as the local player.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "netcode/ClientTransport.hpp"
#include "netcode/NetworkBehaviour.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "netcode/ServerTransport.hpp"

namespace tessera::test {

// A small replicated entity: variables of several wire types, a reference, a list and a
// dictionary, and one call of each kind.
class TestEntity : public NetworkBehaviour {
 public:
  SyncVar<std::string> state{this, "IDLE"};
  SyncVar<std::int32_t> health{this, 1};
  SyncRef<TestEntity> target{this};
  SyncList<std::int32_t> items{this};
  SyncDictionary<std::int32_t, double> cooldowns{this};

  // Filled by the health hook as (old, new) pairs, so a test can check how often it ran as well as
  // the final value.
  std::vector<std::pair<std::int32_t, std::int32_t>> healthChanges;
  std::vector<std::string> rpcs;
  std::vector<std::int32_t> targetCalls;
  int commandsRun = 0;
  int startedClient = 0, startedAuthority = 0, startedLocalPlayer = 0, startedServer = 0;
  bool targetResolvedAtStart = false;

  void OnStartServer() override { ++startedServer; }
  void OnStartClient() override {
    ++startedClient;
    // Sampled at the moment of the callback, so a reference that resolves later still leaves this
    // false.
    targetResolvedAtStart = target.get() != nullptr;
  }
  void OnStartAuthority() override { ++startedAuthority; }
  void OnStartLocalPlayer() override { ++startedLocalPlayer; }

  TestEntity() {
    // Registered in the constructor so that the hook is in place before a test or the network can
    // change health.
    health.onChange([this](const std::int32_t& o, const std::int32_t& n) { healthChanges.emplace_back(o, n); });
  }
  void CmdSetHealth(std::int32_t value, TestEntity* who) {
    // Counts runs so that a test can tell a command that never arrived from one that set an equal
    // value.
    ++commandsRun;
    health.set(value);
    target.set(who);
  }
  void RpcSay(std::string text) { rpcs.push_back(std::move(text)); }
  void TargetNotify(std::int32_t n) { targetCalls.push_back(n); }

  // The class and method strings are the keys that tests pass to SendCommand, SendClientRpc and
  // SendTargetRpc, so both places must be changed together. Each new world calls this again within
  // the same process.
  static void RegisterCalls() {
    RemoteCallRegistry::RegisterCommand("TestEntity", "CmdSetHealth", &TestEntity::CmdSetHealth);
    RemoteCallRegistry::RegisterClientRpc("TestEntity", "RpcSay", &TestEntity::RpcSay);
    RemoteCallRegistry::RegisterTargetRpc("TestEntity", "TargetNotify", &TestEntity::TargetNotify);
  }
};

// Inherits the remote calls as well as the state, so calls on a player are still sent under the
// name TestEntity.
class TestPlayer : public TestEntity {
 public:
  SyncLevel level_{this};
  SyncVar<std::int64_t> gold{this, 0};
  SyncList<std::string> names{this};
};

// A component only the owner receives.
class TestOwnerState : public NetworkBehaviour {
 public:
  TestOwnerState() { syncMode = SyncMode::Owner; }
  SyncVar<std::int32_t> secret{this, 0};
};

// Must be a well-formed GUID, because the result of Guid::Parse is dereferenced unchecked in the
// template below.
inline const char* kPlayerAsset = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";
inline const char* kMonsterAsset = "ABCDEF11-2222-3333-4444-55555555AAAA";  // upper case on purpose

// Server and clients run this same function, so an asset id stands for the same components in the
// same order in all of them.
inline void RegisterTestTemplates(Game& game) {
  game.scene().templates().Register({"TestPlayer", kPlayerAsset, [](GameObject& o) {
                                       o.AddComponent<NetworkIdentity>().setAssetId(*Guid::Parse(kPlayerAsset));
                                       o.AddComponent<TestPlayer>();
                                       o.AddComponent<TestOwnerState>();
                                     }});
  game.scene().templates().Register({"TestMonster", kMonsterAsset, [](GameObject& o) {
                                       o.AddComponent<NetworkIdentity>().setAssetId(*Guid::Parse(kMonsterAsset));
                                       o.AddComponent<TestEntity>();
                                     }});
}

using ServerTransportFactory = std::function<std::unique_ptr<ServerTransport>()>;
using ClientTransportFactory = std::function<std::unique_ptr<ClientTransport>()>;

// A server Game and client Games in one process, ticked in turn with fixed steps.
struct NetworkTestWorld {
  // Declared before clients and therefore destroyed after them, as members are destroyed in
  // reverse order.
  std::unique_ptr<Game> server;
  std::vector<std::unique_ptr<Game>> clients;
  // Kept as a factory because each client needs a transport of its own, including clients added in
  // the middle of a test.
  ClientTransportFactory makeClientTransport;
  std::function<void(NetworkClient&)> configureClient;

  NetworkTestWorld(const ServerTransportFactory& makeServer, ClientTransportFactory makeClient, int clientCount,
                   const std::function<void(NetworkServer&)>& configureServer = {},
                   std::function<void(NetworkClient&)> configureClient_ = {})
      : makeClientTransport(std::move(makeClient)), configureClient(std::move(configureClient_)) {
    TestEntity::RegisterCalls();
    server = std::make_unique<Game>(GameOptions{"server"});
    RegisterTestTemplates(*server);
    NetworkServer& s = NetworkServer::Of(*server);
    // Capturing this is sound because the world can be neither copied nor moved: it holds
    // unique_ptr members and declares a destructor.
    s.onAddPlayer = [this](NetworkConnection& c) {
      GameObject* player = this->server->scene().Instantiate("TestPlayer");
      NetworkServer::Of(*this->server).AddPlayerForConnection(c, *player);
    };
    Game::Scope scope(*server);
    // Runs before Listen, so settings such as interest management are in place when the first
    // client connects.
    if (configureServer) configureServer(s);
    // Port 0 leaves the choice of port to the transport, and AddClient asks the server for the
    // result. EXPECT is used because ASSERT returns from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(s.Listen(makeServer(), "127.0.0.1", 0));
    for (int i = 0; i < clientCount; ++i) AddClient();
  }
  ~NetworkTestWorld() {
    // Clients disconnect while the server is still up, and only then does it shut down.
    for (auto& c : clients) {
      Game::Scope scope(*c);
      NetworkClient::Of(*c).Disconnect();
    }
    Game::Scope scope(*server);
    NetworkServer::Of(*server).Shutdown();
  }

  Game& AddClient() {
    // The index is taken before the push, so the first client is named client0.
    auto game = std::make_unique<Game>(GameOptions{"client" + std::to_string(clients.size())});
    RegisterTestTemplates(*game);
    Game::Scope scope(*game);
    if (configureClient) configureClient(NetworkClient::Of(*game));
    EXPECT_TRUE(NetworkClient::Of(*game).Connect(makeClientTransport(), "127.0.0.1", NetworkServer::Of(*server).port()));
    // Moving the unique_ptr leaves the Game at its address, so the open scope stays valid, and so
    // do references returned earlier when the vector grows.
    clients.push_back(std::move(game));
    return *clients.back();
  }

  // With the default step, 20 frames make one simulated second, whatever the wall time.
  void Tick(int frames = 1, double dt = 0.05) {
    for (int i = 0; i < frames; ++i) {
      {
        Game::Scope scope(*server);
        server->Frame(dt);
      }
      for (auto& c : clients) {
        Game::Scope scope(*c);
        c->Frame(dt);
      }
    }
  }
  // Ticks until `done` holds or the frames run out; real sockets need a little wall time.
  bool TickUntil(const std::function<bool()>& done, int maxFrames = 400, bool sleep = false);

  NetworkServer& srv() { return NetworkServer::Of(*server); }
  NetworkClient& cl(std::size_t i) { return NetworkClient::Of(*clients[i]); }

  template <class T>
  T* LocalPlayer(std::size_t i) {
    // Null until the client has been given its player, so tests wait on this with TickUntil after
    // AddClient.
    NetworkIdentity* id = cl(i).localPlayer();
    return id == nullptr ? nullptr : id->gameObject().template GetComponent<T>();
  }
  // The client's copy of a server object, by net id.
  template <class T>
  T* OnClient(std::size_t i, std::uint32_t netId) {
    NetworkIdentity* id = cl(i).spawned().Find(netId);
    return id == nullptr ? nullptr : id->gameObject().template GetComponent<T>();
  }
  template <class T>
  T* OnServer(std::uint32_t netId) {
    NetworkIdentity* id = srv().spawned().Find(netId);
    return id == nullptr ? nullptr : id->gameObject().template GetComponent<T>();
  }
};

}  // namespace tessera::test
