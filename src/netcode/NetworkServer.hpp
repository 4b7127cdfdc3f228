#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <set>
#include <string>
#include <string_view>

#include "engine/Game.hpp"
#include "netcode/InterestManagement.hpp"
#include "netcode/MessageRegistry.hpp"
#include "netcode/NetworkAuthenticator.hpp"
#include "netcode/NetworkConnection.hpp"
#include "netcode/NetworkObjects.hpp"
#include "netcode/ServerTransport.hpp"

namespace tessera {

class GameObject;
class NetworkIdentity;
struct CommandMessage;
struct NetworkPingMessage;

// The authoritative side of one Game: listens, admits connections through the authenticator,
// spawns objects to their observers, replicates their changed state and routes remote calls.
// It polls its transport in the Game's receive stage and sends in the send stage.
class NetworkServer {
 public:
  explicit NetworkServer(Game& game);
  ~NetworkServer();
  NetworkServer(const NetworkServer&) = delete;
  NetworkServer& operator=(const NetworkServer&) = delete;

  // The server of `game`, created on first use.
  static NetworkServer& Of(Game& game);

  bool Listen(std::unique_ptr<ServerTransport> transport, std::string_view address, std::uint16_t port);
  void Shutdown();
  bool active() const { return active_; }
  std::uint16_t port() const;
  Game& game() const { return *game_; }
  // The server clock: seconds of unscaled Game time.
  double time() const;

  void SetAuthenticator(std::unique_ptr<NetworkAuthenticator> authenticator);
  void SetInterestManagement(std::unique_ptr<InterestManagement> interest);
  MessageRegistry& handlers() { return handlers_; }
  template <class M>
  bool RegisterHandler(std::function<void(NetworkConnection&, const M&)> handler, bool requireAuthentication = true) {
    return handlers_.Register<M>(std::move(handler), requireAuthentication);
  }

  const std::map<int, std::unique_ptr<NetworkConnection>>& connections() const { return connections_; }
  NetworkConnection* connection(int connectionId) const;
  void Disconnect(NetworkConnection& connection);
  template <class M>
  void SendToAll(const M& message, bool readyOnly = true) {
    for (auto& [id, c] : connections_) {
      if (!readyOnly || c->isReady()) c->Send(message);
    }
  }

  // Authentication outcome, called by the authenticator.
  void AcceptAuthentication(NetworkConnection& connection);
  void RejectAuthentication(NetworkConnection& connection);

  void SetClientReady(NetworkConnection& connection);
  void SetClientNotReady(NetworkConnection& connection);

  // Spawning. The object needs a NetworkIdentity; `owner` gets authority over it.
  bool Spawn(GameObject& object, NetworkConnection* owner = nullptr);
  // Makes `player` the connection's player object and spawns it with the connection as owner.
  bool AddPlayerForConnection(NetworkConnection& connection, GameObject& player);
  // Tells the observers to drop the object and destroys it at the end of the frame.
  void Destroy(GameObject& object);
  // Tells the observers to drop the object, which stays alive (unspawned) on the server.
  void UnSpawn(GameObject& object);
  void RebuildObservers(NetworkIdentity& identity);
  NetworkObjects& spawned();
  // The ready connections in connection id order (kept between calls; may hold one that is
  // closing). Changes whenever connectionsGeneration() does.
  const std::vector<NetworkConnection*>& ReadyConnections();
  // Moves on whenever a connection becomes ready or not ready, or goes away: a table of
  // connection pointers built at an older generation may hold one that is gone.
  std::uint64_t connectionsGeneration() const { return connectionsGeneration_; }
  // Traffic through the transport since Listen: batches received, batches handed to it.
  std::uint64_t bytesReceived() const { return bytesReceived_; }
  std::uint64_t bytesSent() const { return bytesSent_; }
  // Bytes the connections had queued when the last send stage flushed them.
  std::uint64_t lastFlushBytes() const { return lastFlushBytes_; }

  // A connection that has not authenticated this many seconds after connecting is dropped.
  double authenticationTimeout = 15.0;
  // What one connection may make the server hold before it has signed in (a frame, a tick's
  // reading, answers it has not taken) and after: an unknown peer gets little to work with.
  ServerTransport::PeerLimits unauthenticatedLimits{32 * 1024, 32 * 1024, 64 * 1024};
  ServerTransport::PeerLimits authenticatedLimits{256 * 1024, 256 * 1024, 16 * 1024 * 1024};
  // Pings answered per connection: a burst, then this many a second (clients ping every 2 s);
  // the rest are dropped, so a peer cannot make the server queue an answer per ten bytes sent.
  double pongBurst = 10;
  double pongsPerSecond = 5;

  // A signed-in connection from which no whole batch arrived for this long is dropped: clients
  // ping every few seconds, so this is a peer that went away, stopped answering, or holds half
  // a frame open.
  double idleTimeout = 30.0;

  // Game hooks.
  std::function<void(NetworkConnection&)> onConnected;     // after the transport connected
  std::function<void(NetworkConnection&)> onAuthenticated;
  std::function<void(NetworkConnection&)> onAddPlayer;     // create a player, call AddPlayerForConnection
  std::function<void(NetworkConnection&)> onDisconnected;  // before its objects are destroyed

  // Frame stages (public for tests that drive a server without a frame).
  void ReceiveStage();
  void SendStage();

  // The change state of `identity` since the last call as whole EntityStateMessage bytes (id
  // and fields), one for its owner and one for every other observer, each empty when it has
  // nothing for them; false when nothing changed. Written once per object and tick, and the
  // bytes are shared by all its observers.
  static bool WriteEntityStates(NetworkIdentity& identity, double now, NetworkWriter& ownerMessage,
                                NetworkWriter& observersMessage);

  // The identity's object is being destroyed: forget it (and tell its observers).
  void OnIdentityDestroyed(NetworkIdentity& identity);

 private:
  void RegisterLibraryHandlers();
  void OnTransportConnected(int connectionId, const std::string& address);
  void OnTransportData(int connectionId, std::span<const std::uint8_t> frame);
  void OnTransportDisconnected(int connectionId);
  void OnCommand(NetworkConnection& from, const CommandMessage& message);
  void OnPing(NetworkConnection& from, const NetworkPingMessage& message);

  void AddObserver(NetworkIdentity& identity, NetworkConnection& connection);
  void RemoveObserver(NetworkIdentity& identity, NetworkConnection& connection, bool sendHide);
  void SendSpawn(NetworkIdentity& identity, NetworkConnection& connection);
  void SpawnObserversFor(NetworkConnection& connection);
  void ReplicateDirtyState();
  void DropUnauthenticated();
  void DropIdle();
  void DestroyOwnedObjects(NetworkConnection& connection);
  void Forget(NetworkIdentity& identity);  // sends destroy to observers, leaves every table
  void ConnectionsChanged();
  bool Visible(NetworkIdentity& identity, NetworkConnection& connection) const;

  Game* game_;
  bool active_ = false;
  std::unique_ptr<ServerTransport> transport_;
  std::unique_ptr<NetworkAuthenticator> authenticator_;
  std::vector<std::unique_ptr<NetworkAuthenticator>> retiredAuthenticators_;
  std::unique_ptr<InterestManagement> interest_;
  MessageRegistry handlers_;
  std::map<int, std::unique_ptr<NetworkConnection>> connections_;
  std::uint32_t nextNetId_ = 1;
  std::vector<NetworkConnection*> ready_;
  bool readyStale_ = true;
  std::uint64_t connectionsGeneration_ = 0;
  std::uint64_t bytesReceived_ = 0;
  std::uint64_t bytesSent_ = 0;
  std::uint64_t lastFlushBytes_ = 0;
  std::vector<NetworkConnection*> nextObservers_;  // scratch of RebuildObservers
  std::vector<NetworkConnection*> goneObservers_;
  Game::StageId receiveStage_ = 0;
  Game::StageId sendStage_ = 0;
};

}  // namespace tessera
