#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Game.hpp"
#include "netcode/ClientTransport.hpp"
#include "netcode/Guid.hpp"
#include "netcode/MessageRegistry.hpp"
#include "netcode/NetworkAuthenticator.hpp"
#include "netcode/NetworkConnection.hpp"
#include "netcode/NetworkObjects.hpp"
#include "netcode/NetworkTime.hpp"

namespace tessera {

class NetworkIdentity;
struct SceneMessage;
struct EntityStateMessage;
struct RpcMessage;
struct SpawnMessage;

// The client side of one Game: connects, authenticates, becomes ready, asks for its player,
// spawns what the server sends through the template registry and applies state and calls.
// It polls its transport in the Game's receive stage and sends in the send stage.
class NetworkClient {
 public:
  explicit NetworkClient(Game& game);
  ~NetworkClient();
  NetworkClient(const NetworkClient&) = delete;
  NetworkClient& operator=(const NetworkClient&) = delete;

  static NetworkClient& Of(Game& game);

  bool Connect(std::unique_ptr<ClientTransport> transport, std::string_view address, std::uint16_t port);
  // Closes the connection and stops the client; the local objects are destroyed.
  void Disconnect();
  bool active() const { return active_; }
  bool isConnected() const { return connected_; }
  bool isAuthenticated() const { return connection_ && connection_->isAuthenticated(); }
  bool ready() const { return connection_ && connection_->isReady(); }
  NetworkConnection* connection() const { return connection_.get(); }
  Game& game() const { return *game_; }

  void SetAuthenticator(std::unique_ptr<NetworkAuthenticator> authenticator);
  MessageRegistry& handlers() { return handlers_; }
  template <class M>
  bool RegisterHandler(std::function<void(NetworkConnection&, const M&)> handler, bool requireAuthentication = true) {
    return handlers_.Register<M>(std::move(handler), requireAuthentication);
  }
  template <class M>
  bool Send(const M& message) {
    if (!connection_ || !connected_) return false;
    return connection_->Send(message);
  }

  // Called by the authenticator when the server has admitted this client.
  void AcceptAuthentication();
  // Sends ReadyMessage (and marks the connection ready); AddPlayer sends AddPlayerMessage.
  bool Ready();
  bool AddPlayer();
  bool autoReady = true;      // become ready as soon as authenticated
  bool autoAddPlayer = true;  // and ask for the player

  NetworkIdentity* localPlayer() const;
  NetworkObjects& spawned();
  NetworkTime& networkTime() { return time_; }
  // The estimate of the server clock now.
  double serverTime() const;
  double localTime() const;

  std::function<void()> onConnected;      // the transport connected (before authentication)
  std::function<void()> onAuthenticated;
  std::function<void()> onDisconnected;
  std::function<void(const SceneMessage&)> onScene;
  std::function<void(NetworkIdentity&)> onSpawned;  // an object the server spawned here has started

  void ReceiveStage();
  void SendStage();

  // The identity's object is being destroyed: forget it (and tell its observers).
  void OnIdentityDestroyed(NetworkIdentity& identity);

 private:
  void RegisterLibraryHandlers();
  void OnTransportConnected();
  void OnTransportData(std::span<const std::uint8_t> frame);
  void OnTransportDisconnected();
  void OnSpawn(const SpawnMessage& message);
  void OnSpawnFinished();
  void OnDestroy(std::uint32_t netId, bool destroyObject);
  void OnEntityState(const EntityStateMessage& message);
  void OnRpc(const RpcMessage& message);
  void StartSpawned(NetworkIdentity& identity);
  void DropConnection(const std::string& reason);
  void DestroyAllSpawned();
  void Teardown();
  GameObject* FindSceneObject(std::uint64_t sceneId) const;
  const ObjectTemplate* FindTemplate(const Guid& assetId) const;

  Game* game_;
  bool active_ = false;
  bool connected_ = false;
  bool spawning_ = false;
  bool polling_ = false;         // inside the transport's Poll
  bool stopRequested_ = false;   // stop at the end of the receive stage  // between ObjectSpawnStarted and ObjectSpawnFinished
  std::vector<std::uint32_t> pendingStarts_;
  std::unique_ptr<ClientTransport> transport_;
  std::unique_ptr<NetworkAuthenticator> authenticator_;
  std::unique_ptr<NetworkConnection> connection_;
  MessageRegistry handlers_;
  NetworkTime time_;
  std::uint32_t localPlayerNetId_ = 0;
  Game::StageId receiveStage_ = 0;
  Game::StageId sendStage_ = 0;
};

}  // namespace tessera
