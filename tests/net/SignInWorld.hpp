#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Game.hpp"
#include "net/LoginMsg.hpp"
#include "net/NetworkAuthenticatorMMO.hpp"
#include "net/NetworkManagerMMO.hpp"
#include "net/ReferenceLoginCheck.hpp"
#include "net/UILogin.hpp"
#include "netcode/NetworkServer.hpp"
#include "net/MemoryCredentialStore.hpp"
#include "platform/LocalIdentityProvider.hpp"
#include "platform/PlatformSettings.hpp"

namespace tessera::test {

// A network manager that records its extension hooks.
class TestNetworkManager : public NetworkManagerMMO {
 public:
  std::vector<std::string> hooksRun;
  void Start_Record() { hooksRun.push_back("Start_"); }
  void OnStartClient_Record() { hooksRun.push_back("OnStartClient_"); }
  void OnClientConnect_Record(NetworkConnection* c) {
    hooksRun.push_back(c != nullptr ? "OnClientConnect_" : "OnClientConnect_(null)");
  }
  void OnClientDisconnect_Record(NetworkConnection*) { hooksRun.push_back("OnClientDisconnect_"); }
};

// A game server (in-memory transport, reference account check, one spawned player per
// admitted connection) and a client with the network manager, its sign-in screen and the
// platform services; the server list is served by whoever the test points `listUrl` at.
struct SignInWorld {
  struct Options {
    DevicePlatform platform = DevicePlatform::Android;
    std::string listUrl = "http://127.0.0.1:9/servers.json";
    bool createLogin = true;
    bool tcp = false;  // real sockets on loopback instead of the in-memory transport
    // The server answers the add-player request with its lobby (CharacterLobbyMsg).
    bool lobby = false;
  };

  explicit SignInWorld(Options options);
  SignInWorld() : SignInWorld(Options{}) {}
  ~SignInWorld();

  // The server list document pointing at this world's server.
  std::string ListBody(const std::string& name = "Alpha", const std::string& restriction = "0") const;

  void Tick(int frames = 1);
  // Ticks until `done` or the frames run out, sleeping a little so HTTP answers can arrive.
  bool TickUntil(const std::function<bool()>& done, int maxFrames = 600);
  bool InWorld() const;
  // Starts the client straight at this world's server with `account` and the held token.
  void Connect(const std::string& account = "accounttest");
  // Queues `message` to every connection of the server.
  template <class M>
  void SendToClients(const M& message) {
    Game::Scope scope(*server);
    for (const auto& [id, c] : NetworkServer::Of(*server).connections()) c->Send(message);
  }
  // Both logs, for failure messages.
  std::string Logs() const;

  std::unique_ptr<Game> server;
  std::unique_ptr<Game> client;
  std::string identityKey;
  std::uint16_t port = 0;
  std::unique_ptr<ReferenceLoginCheck> check;
  NetworkAuthenticatorMMO* serverAuth = nullptr;
  std::vector<LoginMsg> loginsSeen;
  std::vector<std::string> namesAsked;  // CharacterCreateMsg names, in the lobby
  std::shared_ptr<MemoryCredentialStore> store = std::make_shared<MemoryCredentialStore>();
  TestNetworkManager* manager = nullptr;
  UILogin* login = nullptr;
  LocalIdentityProvider* identity = nullptr;
};

}  // namespace tessera::test
