/*
 * Runs the server side of a networked game on a ServerTransport. Listen hooks up the transport
 * callbacks and two Game stages: the receive stage polls the transport, and the send stage drops
 * late or silent connections, updates interest, replicates changed state and flushes the batches.
 * A connection goes from connected to authenticated to ready, and becoming ready makes it an
 * observer of the objects visible to it. Observation is held on both sides, in the identity's
 * observers_ and the connection's observing(), and the two must change together. Raw connection
 * pointers are cached in ready_, so whatever alters readiness or removes connections has to call
 * ConnectionsChanged.
 */
#include "netcode/NetworkServer.hpp"

#include <algorithm>

#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/AddPlayerMessage.hpp"
#include "netcode/CommandMessage.hpp"
#include "netcode/RpcMessage.hpp"
#include "netcode/EntityStateMessage.hpp"
#include "netcode/NetworkBehaviour.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkPingMessage.hpp"
#include "netcode/NetworkPongMessage.hpp"
#include "netcode/NotReadyMessage.hpp"
#include "netcode/ObjectDestroyMessage.hpp"
#include "netcode/ObjectHideMessage.hpp"
#include "netcode/ObjectSpawnFinishedMessage.hpp"
#include "netcode/ObjectSpawnStartedMessage.hpp"
#include "netcode/ReadyMessage.hpp"
#include "netcode/RemoteCallRegistry.hpp"
#include "netcode/SpawnMessage.hpp"

namespace tessera {

// A default authenticator is installed at once, so authenticator_ is never null and Listen and the
// connection callbacks use it unchecked.
NetworkServer::NetworkServer(Game& game)
    : game_(&game), authenticator_(std::make_unique<NetworkAuthenticator>()), handlers_(game.log()) {
  game.service<NetworkObjects>();
}

// Takes back only what Listen gave to the transport and the Game. Unlike Shutdown it does not walk
// the spawned objects or call OnStopServer on them.
NetworkServer::~NetworkServer() {
  // The Game tears its scene down before its services: the objects are gone already.
  if (!active_) return;
  transport_->Stop();
  // Both stage callbacks capture this, so they must not stay in the Game once the server is gone.
  game_->RemoveStage(receiveStage_);
  game_->RemoveStage(sendStage_);
  game_->setServerActive(false);
}

NetworkServer& NetworkServer::Of(Game& game) {
  if (NetworkServer* existing = game.findService<NetworkServer>()) return *existing;
  return game.emplaceService<NetworkServer>(game);
}

double NetworkServer::time() const { return game_->clock().unscaledTime(); }

// Reads 0 while there is no transport, which is the case before Listen, after a failed Listen and
// after Shutdown.
std::uint16_t NetworkServer::port() const { return transport_ ? transport_->port() : 0; }

NetworkObjects& NetworkServer::spawned() { return game_->service<NetworkObjects>(); }

// Passing null puts the default authenticator back, which keeps authenticator_ non-null. On a
// running server the replaced one is retired, not destroyed.
void NetworkServer::SetAuthenticator(std::unique_ptr<NetworkAuthenticator> authenticator) {
  auto next = authenticator ? std::move(authenticator) : std::make_unique<NetworkAuthenticator>();
  if (!active_) {
    authenticator_ = std::move(next);
    return;
  }
  // The running one registered handlers that point at it, and the new one need not replace them
  // all: keep it alive for the server's life rather than leave those handlers dangling.
  retiredAuthenticators_.push_back(std::move(authenticator_));
  authenticator_ = std::move(next);
  // Listen makes this call for the authenticator it finds in place. A replacement on a running
  // server comes too late for that, so it is started here.
  authenticator_->OnStartServer(*this);
}

// Null means that objects with Default visibility are shown to every ready connection. Observer
// sets already built are left as they are until something rebuilds them.
void NetworkServer::SetInterestManagement(std::unique_ptr<InterestManagement> interest) {
  interest_ = std::move(interest);
}

// Returns false both when already listening and when the transport cannot start. The second case
// leaves the server inactive with no transport, so Listen can be called again.
bool NetworkServer::Listen(std::unique_ptr<ServerTransport> transport, std::string_view address, std::uint16_t port) {
  if (active_) {
    game_->log().warn("NetworkServer.Listen: the server is already listening");
    return false;
  }
  transport_ = std::move(transport);
  // The callbacks are set before Start, so that the transport has somewhere to report from its
  // first event on.
  transport_->events.onConnected = [this](int id, const std::string& a) { OnTransportConnected(id, a); };
  transport_->events.onData = [this](int id, std::span<const std::uint8_t> f) { OnTransportData(id, f); };
  transport_->events.onDisconnected = [this](int id) { OnTransportDisconnected(id); };
  transport_->events.onError = [this](int id, const std::string& reason) {
    game_->log().warnf("Connection {}: transport error: {}", id, reason);
  };
  if (!transport_->Start(address, port)) {
    game_->log().errorf("Server could not listen on {}:{}", address, port);
    transport_.reset();
    return false;
  }
  // Set before the authenticator starts, because Spawn refuses to work and SetAuthenticator takes
  // its other path while active_ is false.
  active_ = true;
  game_->setServerActive(true);
  RegisterLibraryHandlers();
  authenticator_->OnStartServer(*this);
  receiveStage_ = game_->AddStage(Game::Stage::Receive, [this] { ReceiveStage(); });
  sendStage_ = game_->AddStage(Game::Stage::Send, [this] { SendStage(); });
  game_->log().infof("Server listening on port {}", transport_->port());
  return true;
}

// Ends the session but leaves the GameObjects alive: they only stop being server objects. The
// order matters, since the identities must let go of their connections before connections_ frees
// them.
void NetworkServer::Shutdown() {
  if (!active_) return;
  for (auto& [id, connection] : connections_) connection->Disconnect(time());
  // Collected first, because Remove below changes the table that this loop walks.
  std::vector<NetworkIdentity*> ours;
  for (auto& [netId, identity] : spawned().all()) {
    if (identity->isServer_) ours.push_back(identity);
  }
  for (NetworkIdentity* identity : ours) {
    for (NetworkBehaviour* b : identity->behaviours()) b->OnStopServer();
    identity->observers_.clear();
    identity->connectionToClient_ = nullptr;
    identity->isServer_ = false;
    // An identity that is also in use by a client in the same Game stays in the table, as that
    // side still looks it up by net id.
    if (!identity->isClient_) spawned().Remove(identity->netId_);
  }
  transport_->Stop();
  transport_.reset();
  connections_.clear();
  // ready_ may still hold pointers to the connections just freed; marking it stale keeps them from
  // being handed out again.
  ConnectionsChanged();
  game_->RemoveStage(receiveStage_);
  game_->RemoveStage(sendStage_);
  active_ = false;
  game_->setServerActive(false);
}

NetworkConnection* NetworkServer::connection(int connectionId) const {
  auto it = connections_.find(connectionId);
  return it == connections_.end() ? nullptr : it->second.get();
}

// Does not erase the entry from connections_. That happens in OnTransportDisconnected, or for all
// of them in Shutdown.
void NetworkServer::Disconnect(NetworkConnection& connection) { connection.Disconnect(time()); }

// Binds the built-in messages to this server. Listen runs it before the authenticator's
// OnStartServer.
void NetworkServer::RegisterLibraryHandlers() {
  handlers_.Register<ReadyMessage>([this](NetworkConnection& c, const ReadyMessage&) { SetClientReady(c); });
  handlers_.Register<AddPlayerMessage>([this](NetworkConnection& c, const AddPlayerMessage&) {
    // A connection has at most one player. A repeated request is logged and ignored, and the
    // connection stays open.
    if (c.identity() != nullptr) {
      game_->log().warnf("Connection {} asked for a player but already has one", c.connectionId());
      return;
    }
    if (onAddPlayer) {
      onAddPlayer(c);
    } else {
      game_->log().warnf("Connection {} asked for a player; no player handler is set", c.connectionId());
    }
  });
  handlers_.Register<CommandMessage>([this](NetworkConnection& c, const CommandMessage& m) { OnCommand(c, m); });
  // A client or target call that reaches the server is a peer's mistake, not a broken stream:
  // it is read to its end, logged and dropped, and the connection goes on.
  handlers_.Register<RpcMessage>([this](NetworkConnection& c, const RpcMessage& m) {
    // The entry serves only to word the log line. A hash of 77 that is not registered gives "RPC
    // with hash 77 called on server."
    const RemoteCallRegistry::Entry* call = RemoteCallRegistry::Find(m.functionHash);
    const std::string name = call != nullptr ? call->callName : "with hash " + std::to_string(m.functionHash);
    const bool target = call != nullptr && call->kind == RemoteCallKind::TargetRpc;
    game_->log().error(std::string(target ? "TargetRPC " : "RPC ") + name + " called on server.");
    game_->log().warnf("Remote call from connection {} dropped", c.connectionId());
  });
  // The final false is requireAuthentication, so pings are answered before sign-in as well.
  handlers_.Register<NetworkPingMessage>(
      [this](NetworkConnection& c, const NetworkPingMessage& m) { OnPing(c, m); }, false);
}

void NetworkServer::OnTransportConnected(int connectionId, const std::string& address) {
  if (connections_.count(connectionId) != 0) {
    game_->log().errorf("Transport reported connection {} twice; the second is refused", connectionId);
    transport_->Disconnect(connectionId);
    return;
  }
  // The send and close callbacks hold the connection id and go through transport_, which they
  // check because Shutdown resets it before it destroys the connections.
  auto connection = std::make_unique<NetworkConnection>(
      connectionId, address, transport_->batchSize(),
      [this, connectionId](std::span<const std::uint8_t> batch) {
        bytesSent_ += batch.size();
        if (transport_) transport_->Send(connectionId, batch);
      },
      [this, connectionId] {
        if (transport_) transport_->Disconnect(connectionId);
      });
  NetworkConnection& c = *connection;
  c.setLog(&game_->log());
  c.setConnectedAt(time());
  // Starts the idle clock at the moment of connecting, so DropIdle has a valid time to measure
  // from before the first batch arrives.
  c.setLastReceivedAt(time());
  connections_[connectionId] = std::move(connection);
  // The tight limits hold until AcceptAuthentication replaces them with the wider ones.
  transport_->SetPeerLimits(connectionId, unauthenticatedLimits);
  game_->log().infof("Connection {} from {}", connectionId, address);
  // The hook runs before the authenticator, which may accept the connection within its own call;
  // that way onConnected still comes before onAuthenticated.
  if (onConnected) onConnected(c);
  authenticator_->OnServerAuthenticate(*this, c);
}

// Batches for an unknown or closing connection are ignored. One that cannot be handled costs the
// peer its connection, with the reason logged.
void NetworkServer::OnTransportData(int connectionId, std::span<const std::uint8_t> frame) {
  NetworkConnection* c = connection(connectionId);
  if (c == nullptr || c->isClosing()) return;
  // Stamped before the batch is parsed, so DropIdle counts the arrival itself, whatever the batch
  // contains.
  c->setLastReceivedAt(time());
  bytesReceived_ += frame.size();
  std::string error;
  if (!handlers_.HandleBatch(*c, frame, &spawned(), error)) {
    game_->log().errorf("Connection {} dropped: {}", connectionId, error);
    Disconnect(*c);
  }
}

// Unwinds a connection in a fixed order: the game hook while its objects still exist, then its
// observations, its owned objects, the authenticator and finally the entry itself. The erase frees
// the connection, so nothing may use c after it.
void NetworkServer::OnTransportDisconnected(int connectionId) {
  auto it = connections_.find(connectionId);
  if (it == connections_.end()) return;
  NetworkConnection& c = *it->second;
  game_->log().infof("Connection {} closed", connectionId);
  if (onDisconnected) onDisconnected(c);
  // A copy, because RemoveObserver erases from the observing() set during the loop.
  std::vector<NetworkIdentity*> observing(c.observing().begin(), c.observing().end());
  for (NetworkIdentity* identity : observing) RemoveObserver(*identity, c, false);
  // Comes after the connection has stopped observing, so the destroy messages go only to the
  // observers that remain.
  DestroyOwnedObjects(c);
  // Last, so that the game's own teardown of the connection can still ask who it was.
  authenticator_->OnServerDisconnect(*this, c);
  connections_.erase(it);
  ConnectionsChanged();
}

void NetworkServer::AcceptAuthentication(NetworkConnection& connection) {
  connection.setAuthenticated(true);
  if (transport_) transport_->SetPeerLimits(connection.connectionId(), authenticatedLimits);
  if (onAuthenticated) onAuthenticated(connection);
}

void NetworkServer::RejectAuthentication(NetworkConnection& connection) {
  game_->log().infof("Connection {} refused by the authenticator", connection.connectionId());
  Disconnect(connection);
}

// Being ready is what admits a connection to observer sets. A repeated request returns early, so
// the spawn sequence is not sent twice.
void NetworkServer::SetClientReady(NetworkConnection& connection) {
  if (connection.isReady()) return;
  connection.setReady(true);
  ConnectionsChanged();
  SpawnObserversFor(connection);
}

// Ends all observation without a hide message per object; the one NotReadyMessage stands for them.
// Owned objects and the player stay with the connection, and a later SetClientReady sends the
// spawns again.
void NetworkServer::SetClientNotReady(NetworkConnection& connection) {
  if (!connection.isReady()) return;
  connection.setReady(false);
  ConnectionsChanged();
  std::vector<NetworkIdentity*> observing(connection.observing().begin(), connection.observing().end());
  for (NetworkIdentity* identity : observing) RemoveObserver(*identity, connection, false);
  connection.Send(NotReadyMessage{});
}

// Decides for a single pair what RebuildObservers decides for a whole object, so the two must keep
// the same rules. Ownership is tested first and therefore wins even over ForceHidden.
bool NetworkServer::Visible(NetworkIdentity& identity, NetworkConnection& connection) const {
  if (identity.connectionToClient_ == &connection) return true;  // the owner always sees its own
  switch (identity.visibility) {
    case NetworkVisibility::ForceHidden: return false;
    case NetworkVisibility::ForceShown: return true;
    case NetworkVisibility::Default: break;
  }
  return interest_ == nullptr || interest_->OnCheckObserver(identity, connection);
}

// Rebuilt only on demand, so several changes in a row cost one pass. The result is a reference to
// a member that a later call may refill, so it should not be kept across connection changes.
const std::vector<NetworkConnection*>& NetworkServer::ReadyConnections() {
  if (readyStale_) {
    ready_.clear();
    for (auto& [id, c] : connections_) {
      if (c->isReady()) ready_.push_back(c.get());
    }
    readyStale_ = false;
  }
  return ready_;
}

// Call this after each change of a ready flag and each removal from connections_, as ready_ holds
// plain pointers into that map.
void NetworkServer::ConnectionsChanged() {
  readyStale_ = true;
  ++connectionsGeneration_;
}

// The started and finished messages enclose the initial set of objects for the client. Identities
// without isServer_ are skipped, since the table can also hold ones used only by a client.
void NetworkServer::SpawnObserversFor(NetworkConnection& connection) {
  connection.Send(ObjectSpawnStartedMessage{});
  for (auto& [netId, identity] : spawned().all()) {
    if (identity->isServer_ && Visible(*identity, connection)) AddObserver(*identity, connection);
  }
  connection.Send(ObjectSpawnFinishedMessage{});
}

// Gives the object an id, enters it in the table, starts its behaviours and then shows it to its
// observers. An object that is already spawned returns true unchanged, and the owner passed in is
// then ignored.
bool NetworkServer::Spawn(GameObject& object, NetworkConnection* owner) {
  if (!active_) {
    game_->log().warn("[Server] function 'bool NetworkServer::Spawn(GameObject&, NetworkConnection*)' called when server was not active");
    return false;
  }
  auto* identity = object.GetComponent<NetworkIdentity>();
  if (identity == nullptr) {
    game_->log().errorf("Spawn of {} refused: it has no NetworkIdentity", object.name());
    return false;
  }
  if (identity->isServer_) return true;
  // Ids begin at 1 and only count up, also across Shutdown and a new Listen, so a late message for
  // an old object does not reach a new one unless the 32-bit counter wraps.
  identity->netId_ = nextNetId_++;
  identity->isServer_ = true;
  identity->connectionToClient_ = owner;
  if (owner != nullptr) owner->owned().insert(identity);
  identity->behaviours();
  spawned().Add(*identity);
  for (NetworkBehaviour* b : identity->behaviours()) b->OnStartServer();
  // Last, because it sends the spawn messages: state that the behaviours set in OnStartServer is
  // then part of the first payload.
  RebuildObservers(*identity);
  return true;
}

bool NetworkServer::AddPlayerForConnection(NetworkConnection& connection, GameObject& player) {
  auto* identity = player.GetComponent<NetworkIdentity>();
  if (identity == nullptr) {
    game_->log().errorf("Player object {} has no NetworkIdentity", player.name());
    return false;
  }
  if (connection.identity() != nullptr) {
    game_->log().warnf("Connection {} already has a player", connection.connectionId());
    return false;
  }
  // Must be set before Spawn, because SendSpawn compares connection.identity() with the object to
  // fill in isLocalPlayer.
  connection.setIdentity(identity);
  return Spawn(player, &connection);
}

void NetworkServer::SendSpawn(NetworkIdentity& identity, NetworkConnection& connection) {
  auto ownerWriter = NetworkWriterPool::Get();
  auto observersWriter = NetworkWriterPool::Get();
  // Writes both views of the full state, the owner's and the other observers'. Only the one that
  // fits this connection goes into the message.
  identity.SerializeAll(*ownerWriter, *observersWriter);
  bool isOwner = identity.connectionToClient_ == &connection;
  const Transform& t = identity.transform();
  SpawnMessage m;
  m.netId = identity.netId_;
  m.isLocalPlayer = connection.identity() == &identity;
  m.isOwner = isOwner;
  m.sceneId = identity.sceneId_;
  m.assetId = identity.assetId_;
  m.position = t.position();
  m.rotation = t.rotation();
  m.scale = t.localScale();
  m.payload = isOwner ? ownerWriter->ToVector() : observersWriter->ToVector();
  connection.Send(m);
}

// Links both sides and sends the full state. If the connection already observes the object, insert
// fails and no second spawn goes out.
void NetworkServer::AddObserver(NetworkIdentity& identity, NetworkConnection& connection) {
  if (!identity.observers_.insert(connection.connectionId(), &connection)) return;
  connection.observing().insert(&identity);
  SendSpawn(identity, connection);
}

// Undoes both sides of the link. sendHide is false where the peer is gone or learns of it through
// NotReadyMessage.
void NetworkServer::RemoveObserver(NetworkIdentity& identity, NetworkConnection& connection, bool sendHide) {
  if (identity.observers_.erase(connection.connectionId()) == 0) return;
  connection.observing().erase(&identity);
  if (sendHide) connection.Send(ObjectHideMessage{identity.netId_});
}

// Works out which connections should see the object, then sends only the difference: hides to
// those who left, spawns to those who came. The two scratch vectors are members, so a nested call
// would overwrite the lists that the loops at the end are walking.
void NetworkServer::RebuildObservers(NetworkIdentity& identity) {
  if (!identity.isServer_) return;
  const std::vector<NetworkConnection*>& ready = ReadyConnections();
  std::vector<NetworkConnection*>& next = nextObservers_;
  next.clear();
  if (identity.visibility == NetworkVisibility::ForceShown || (identity.visibility == NetworkVisibility::Default && !interest_)) {
    // ForceHidden matches neither branch, which leaves the list empty until the owner is added
    // below.
    next = ready;
  } else if (identity.visibility == NetworkVisibility::Default) {
    interest_->OnRebuildObservers(identity, ready, next);
  }
  // The owner may already be in the list; the unique step below removes the second entry. It needs
  // the sort before it, which places equal pointers side by side.
  if (NetworkConnection* owner = identity.connectionToClient_; owner != nullptr && owner->isReady()) next.push_back(owner);
  std::erase_if(next, [](NetworkConnection* c) { return !c->isReady() || c->isClosing(); });
  auto byId = [](const NetworkConnection* a, const NetworkConnection* b) { return a->connectionId() < b->connectionId(); };
  std::sort(next.begin(), next.end(), byId);
  next.erase(std::unique(next.begin(), next.end()), next.end());
  // Both sides are in connection id order: one walk finds who left and who came.
  std::vector<NetworkConnection*>& gone = goneObservers_;
  gone.clear();
  // With observers 1, 3, 5 and next 2, 3, 6: 1 is gone because n stands at 2, 3 matches, and 5 is
  // gone because n has moved on to 6. The last loop then adds 2 and 6.
  auto n = next.begin();
  for (auto& [id, c] : identity.observers_) {
    while (n != next.end() && (*n)->connectionId() < id) ++n;
    if (n == next.end() || (*n)->connectionId() != id) gone.push_back(c);
  }
  // Done after the walk, because RemoveObserver erases from the observers_ being iterated above.
  for (NetworkConnection* c : gone) RemoveObserver(identity, *c, true);
  for (NetworkConnection* c : next) {
    if (identity.observers_.count(c->connectionId()) == 0) AddObserver(identity, *c);
  }
}

// Takes a server object out of the observers, the owner and the table without destroying the
// GameObject. Clearing isServer_ also makes a second call through Destroy, UnSpawn or
// OnIdentityDestroyed do nothing.
void NetworkServer::Forget(NetworkIdentity& identity) {
  for (auto& [id, c] : identity.observers_) {
    c->Send(ObjectDestroyMessage{identity.netId_});
    c->observing().erase(&identity);
  }
  identity.observers_.clear();
  if (NetworkConnection* owner = identity.connectionToClient_) {
    owner->owned().erase(&identity);
    // Frees the player slot, so the connection can be given a new player.
    if (owner->identity() == &identity) owner->setIdentity(nullptr);
  }
  // Runs while isServer_ and connectionToClient_ are still set, so the behaviours can still see
  // whose object it was.
  for (NetworkBehaviour* b : identity.behaviours()) b->OnStopServer();
  identity.connectionToClient_ = nullptr;
  identity.isServer_ = false;
  if (!identity.isClient_) spawned().Remove(identity.netId_);
}

// Forget comes first, so the observers are told right away and the later OnIdentityDestroyed finds
// isServer_ false and sends nothing more. Objects without a NetworkIdentity are simply destroyed.
void NetworkServer::Destroy(GameObject& object) {
  if (auto* identity = object.GetComponent<NetworkIdentity>(); identity != nullptr && identity->isServer_) {
    Forget(*identity);
  }
  game_->scene().Destroy(object);
}

// The object can be spawned again afterwards and then gets a new net id.
void NetworkServer::UnSpawn(GameObject& object) {
  if (auto* identity = object.GetComponent<NetworkIdentity>(); identity != nullptr && identity->isServer_) {
    Forget(*identity);
  }
}

// Catches objects destroyed by other means than Destroy. The lookup makes sure that the table
// entry under this id really is this identity.
void NetworkServer::OnIdentityDestroyed(NetworkIdentity& identity) {
  if (identity.isServer_ && spawned().Find(identity.netId_) == &identity) Forget(identity);
}

void NetworkServer::DestroyOwnedObjects(NetworkConnection& connection) {
  // A copy, because Destroy leads to Forget, which erases from owned().
  std::vector<NetworkIdentity*> owned(connection.owned().begin(), connection.owned().end());
  for (NetworkIdentity* identity : owned) Destroy(identity->gameObject());
  // Forget already clears this for an owned player; here it also covers a player object that is
  // not among the owned ones.
  connection.setIdentity(nullptr);
}

// Tells two kinds of failure apart. What can happen in normal play, such as a missing object or
// lacking rights, is logged and dropped, while a command that names no valid component or function
// throws NetworkError.
void NetworkServer::OnCommand(NetworkConnection& from, const CommandMessage& m) {
  NetworkIdentity* identity = spawned().Find(m.netId);
  if (identity == nullptr || !identity->isServer_) {
    // Usually an object destroyed while the command was on its way.
    game_->log().warnf("Command for unknown net id {} from connection {} dropped", m.netId, from.connectionId());
    return;
  }
  const auto& list = identity->behaviours();
  // With 3 behaviours, indexes 0 to 2 pass and 3 throws. The list access further down relies on
  // this check.
  if (m.componentIndex < 0 || static_cast<std::size_t>(m.componentIndex) >= list.size()) {
    throw NetworkError("command names component " + std::to_string(m.componentIndex) + " of " +
                       identity->gameObject().name() + ", which has " + std::to_string(list.size()));
  }
  const RemoteCallRegistry::Entry* call = RemoteCallRegistry::Find(m.functionHash);
  // A hash registered for another kind of call is refused like an unknown one, so a client cannot
  // run an RPC as a command.
  if (call == nullptr || call->kind != RemoteCallKind::Command) {
    throw NetworkError("command with unknown function hash " + std::to_string(m.functionHash));
  }
  if (call->requiresAuthority && identity->connectionToClient_ != &from) {
    game_->log().warnf("Command {} on {} from connection {} dropped: the connection does not own the object",
                       call->callName, identity->gameObject().name(), from.connectionId());
    return;
  }
  // Commands open to non-owners still require that the sender observes the object.
  if (!call->requiresAuthority && identity->observers_.count(from.connectionId()) == 0) {
    game_->log().warnf("Command {} on {} from connection {} dropped: the connection does not observe the object",
                       call->callName, identity->gameObject().name(), from.connectionId());
    return;
  }
  // Entity references in a command resolve only to objects the sender can see: an id it could
  // only have guessed reads as none, as it would on its own side. Most commands carry none, and
  // the table costs one insertion per observed object, so it is built only when one might.
  NetworkObjects visible;
  if (call->mayReferToEntities) {
    for (NetworkIdentity* seen : from.observing()) visible.Add(*seen);
  }
  NetworkReader args(m.payload, &visible);
  RemoteCallRegistry::Invoke(m.functionHash, *list[static_cast<std::size_t>(m.componentIndex)], args, &from);
  // Checked after the call, so the command has already taken effect and leftover bytes are only
  // logged.
  if (args.remaining() != 0) {
    game_->log().warnf("Command {} left {} bytes of its arguments unread", call->callName, args.remaining());
  }
}

// The reply returns the client's own timestamp next to the server's time, which lets the client
// work out the round trip and the clock difference. A ping beyond the allowance gets no answer,
// but the connection stays.
void NetworkServer::OnPing(NetworkConnection& from, const NetworkPingMessage& m) {
  if (!from.TakePong(time(), pongBurst, pongsPerSecond)) return;
  from.Send(NetworkPongMessage{m.clientTime, time()});
}

bool NetworkServer::WriteEntityStates(NetworkIdentity& identity, double now, NetworkWriter& ownerMessage,
                                      NetworkWriter& observersMessage) {
  // The caller reuses both writers for one object after another, so the previous object's bytes
  // must go first.
  ownerMessage.Reset();
  observersMessage.Reset();
  auto ownerPayload = NetworkWriterPool::Get();
  auto observersPayload = NetworkWriterPool::Get();
  if (!identity.SerializeDirty(now, *ownerPayload, *observersPayload)) return false;
  auto frame = [&identity](NetworkWriter& out, const NetworkWriter& payload) {
    // Leaves the message wholly empty, without even the id, so that the caller can tell from
    // position() == 0 that there is nothing to send.
    if (payload.position() == 0) return;
    out.WriteUShort(NetworkMessageId<EntityStateMessage>());
    EntityStateMessage::WriteFields(out, identity.netId_, payload.data());
  };
  frame(ownerMessage, *ownerPayload);
  frame(observersMessage, *observersPayload);
  return true;
}

// Each object is serialized once however many observe it. With an owner and two others watching,
// the owner gets ownerMessage and the other two share the bytes of observersMessage.
void NetworkServer::ReplicateDirtyState() {
  double now = time();
  auto ownerMessage = NetworkWriterPool::Get();
  auto observersMessage = NetworkWriterPool::Get();
  for (auto& [netId, identity] : spawned().all()) {
    if (!identity->isServer_) continue;
    if (!WriteEntityStates(*identity, now, *ownerMessage, *observersMessage)) continue;
    for (auto& [id, c] : identity->observers_) {
      if (!c->isReady()) continue;
      const NetworkWriter& message = identity->connectionToClient_ == c ? *ownerMessage : *observersMessage;
      if (message.position() != 0) c->SendRaw(message.data());
    }
  }
}

// Measured from the time of connecting, so traffic does not extend it. With the default of 15 s, a
// peer connected at 100 is kept at 115 and dropped at the first send stage after that. Closing
// connections are skipped, which avoids logging them again each tick.
void NetworkServer::DropUnauthenticated() {
  double now = time();
  for (auto& [id, c] : connections_) {
    if (!c->isAuthenticated() && !c->isClosing() && now - c->connectedAt() > authenticationTimeout) {
      game_->log().warnf("Connection {} dropped: not authenticated after {} s", id, authenticationTimeout);
      c->Disconnect(now);
    }
  }
}

// Covers only authenticated connections; DropUnauthenticated deals with the rest. Each batch
// received restarts the time.
void NetworkServer::DropIdle() {
  double now = time();
  for (auto& [id, c] : connections_) {
    if (c->isAuthenticated() && !c->isClosing() && now - c->lastReceivedAt() > idleTimeout) {
      game_->log().warnf("Connection {} dropped: nothing received for {} s", id, idleTimeout);
      c->Disconnect(now);
    }
  }
}

void NetworkServer::ReceiveStage() {
  if (active_) transport_->Poll();
}

// The interest update precedes replication, so for an observer it adds, the spawn message is
// queued ahead of any state message for the same object.
void NetworkServer::SendStage() {
  if (!active_) return;
  DropUnauthenticated();
  DropIdle();
  if (interest_) interest_->Update(*this);
  ReplicateDirtyState();
  lastFlushBytes_ = 0;
  for (auto& [id, c] : connections_) {
    // Read before Flush, which sends the queued bytes off. The sum starts from 0 in each send
    // stage.
    lastFlushBytes_ += c->batcher().queuedBytes();
    c->Flush(time());
  }
  transport_->Flush();
}

}  // namespace tessera
