/*
 * Runs the client side of a connection: it drives the transport, turns incoming messages into
 * spawned objects, state and calls, and sends what is queued. Connect adds two stages to the Game;
 * the receive stage polls, which feeds frames through OnTransportData into the message handlers,
 * and the send stage pings and flushes. The usual path is connect, authenticate, Ready, AddPlayer.
 * Spawned objects live in the Game's NetworkObjects table, which in host mode also holds the
 * server's objects, so isServer_ decides what this side may change. A stop requested while polling
 * waits for the end of the receive stage.
 */
#include "netcode/NetworkClient.hpp"

#include <cctype>

#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/AddPlayerMessage.hpp"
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
#include "netcode/RpcMessage.hpp"
#include "netcode/SceneMessage.hpp"
#include "netcode/SpawnMessage.hpp"

namespace tessera {

NetworkClient::NetworkClient(Game& game)
    : game_(&game), authenticator_(std::make_unique<NetworkAuthenticator>()), handlers_(game.log()) {
  game.service<NetworkObjects>();
}

NetworkClient::~NetworkClient() {
  // The Game tears its scene down before its services: the objects are gone already.
  if (!active_) return;
  if (transport_) transport_->Disconnect();
  game_->RemoveStage(receiveStage_);
  game_->RemoveStage(sendStage_);
  game_->setClientActive(false);
}

NetworkClient& NetworkClient::Of(Game& game) {
  if (NetworkClient* existing = game.findService<NetworkClient>()) return *existing;
  return game.emplaceService<NetworkClient>(game);
}

double NetworkClient::localTime() const { return game_->clock().unscaledTime(); }
double NetworkClient::serverTime() const { return time_.ServerTime(localTime()); }
NetworkObjects& NetworkClient::spawned() { return game_->service<NetworkObjects>(); }

// Looked up by id each time rather than kept as a pointer, so a player object that has left the
// table gives nullptr.
NetworkIdentity* NetworkClient::localPlayer() const {
  return localPlayerNetId_ == 0 ? nullptr : game_->service<NetworkObjects>().Find(localPlayerNetId_);
}

void NetworkClient::SetAuthenticator(std::unique_ptr<NetworkAuthenticator> authenticator) {
  authenticator_ = authenticator ? std::move(authenticator) : std::make_unique<NetworkAuthenticator>();
}

bool NetworkClient::Connect(std::unique_ptr<ClientTransport> transport, std::string_view address, std::uint16_t port) {
  if (active_) {
    game_->log().warn("NetworkClient.Connect: the client is already running");
    return false;
  }
  transport_ = std::move(transport);
  transport_->events.onConnected = [this] { OnTransportConnected(); };
  transport_->events.onData = [this](std::span<const std::uint8_t> f) { OnTransportData(f); };
  transport_->events.onDisconnected = [this] { OnTransportDisconnected(); };
  transport_->events.onError = [this](const std::string& reason) {
    game_->log().warnf("Client transport error: {}", reason);
  };
  connection_ = std::make_unique<NetworkConnection>(
      0, std::string(address), transport_->batchSize(),
      [this](std::span<const std::uint8_t> batch) {
        if (transport_) transport_->Send(batch);
      },
      [this] {
        if (transport_) transport_->Disconnect();
      });
  connection_->setLog(&game_->log());
  if (!transport_->Connect(address, port)) {
    game_->log().errorf("Client could not connect to {}:{}", address, port);
    transport_.reset();
    connection_.reset();
    return false;
  }
  active_ = true;
  game_->setClientActive(true);
  // Library handlers come first, so an authenticator that registers the same message type in
  // OnStartClient replaces them. On a later Connect they replace the ones registered before.
  RegisterLibraryHandlers();
  authenticator_->OnStartClient(*this);
  receiveStage_ = game_->AddStage(Game::Stage::Receive, [this] { ReceiveStage(); });
  sendStage_ = game_->AddStage(Game::Stage::Send, [this] { SendStage(); });
  return true;
}

void NetworkClient::Disconnect() {
  if (!active_) return;
  if (connection_) connection_->Disconnect(localTime());
  stopRequested_ = true;
  // Inside the receive stage the transport is still in use; the teardown waits for its end.
  if (!polling_) Teardown();
}

void NetworkClient::Teardown() {
  if (!active_) return;
  stopRequested_ = false;
  // Runs before the client is marked inactive, so during OnStopClient the Game's clientActive()
  // still holds.
  DestroyAllSpawned();
  if (transport_) transport_->Disconnect();
  transport_.reset();
  connection_.reset();
  game_->RemoveStage(receiveStage_);
  game_->RemoveStage(sendStage_);
  active_ = false;
  connected_ = false;
  spawning_ = false;
  pendingStarts_.clear();
  localPlayerNetId_ = 0;
  time_.Reset();
  game_->setClientActive(false);
  game_->log().info("Client stopped");
  if (onDisconnected) onDisconnected();
}

void NetworkClient::DropConnection(const std::string& reason) {
  game_->log().errorf("Disconnected from the server: {}", reason);
  Disconnect();
}

void NetworkClient::RegisterLibraryHandlers() {
  handlers_.Register<NotReadyMessage>([this](NetworkConnection& c, const NotReadyMessage&) {
    c.setReady(false);
    DestroyAllSpawned();
  });
  handlers_.Register<SceneMessage>([this](NetworkConnection&, const SceneMessage& m) {
    if (onScene) onScene(m);
  });
  handlers_.Register<SpawnMessage>([this](NetworkConnection&, const SpawnMessage& m) { OnSpawn(m); });
  handlers_.Register<ObjectSpawnStartedMessage>(
      [this](NetworkConnection&, const ObjectSpawnStartedMessage&) { spawning_ = true; });
  handlers_.Register<ObjectSpawnFinishedMessage>(
      [this](NetworkConnection&, const ObjectSpawnFinishedMessage&) { OnSpawnFinished(); });
  handlers_.Register<ObjectDestroyMessage>(
      [this](NetworkConnection&, const ObjectDestroyMessage& m) { OnDestroy(m.netId, true); });
  // Hidden and destroyed objects take the same path: either way this client gives up its side of
  // the object and needs a new spawn message to see it again.
  handlers_.Register<ObjectHideMessage>(
      [this](NetworkConnection&, const ObjectHideMessage& m) { OnDestroy(m.netId, true); });
  handlers_.Register<EntityStateMessage>([this](NetworkConnection&, const EntityStateMessage& m) { OnEntityState(m); });
  handlers_.Register<RpcMessage>([this](NetworkConnection&, const RpcMessage& m) { OnRpc(m); });
  // The one handler here that runs before authentication, because SendStage pings as soon as the
  // transport is connected.
  handlers_.Register<NetworkPongMessage>(
      [this](NetworkConnection&, const NetworkPongMessage& m) { time_.OnPong(localTime(), m.clientTime, m.serverTime); },
      false);
}

void NetworkClient::OnTransportConnected() {
  connected_ = true;
  game_->log().infof("Connected to {}", connection_->address());
  if (onConnected) onConnected();
  // onConnected may have called Disconnect, so the state is tested again before authentication
  // starts.
  if (active_ && !stopRequested_) authenticator_->OnClientAuthenticate(*this);
}

void NetworkClient::OnTransportData(std::span<const std::uint8_t> frame) {
  // After a failed batch the same poll can still deliver frames; they are dropped here until the
  // teardown runs.
  if (!connection_ || connection_->isClosing() || stopRequested_) return;
  std::string error;
  if (!handlers_.HandleBatch(*connection_, frame, &spawned(), error)) DropConnection(error);
}

void NetworkClient::OnTransportDisconnected() {
  game_->log().info("The server closed the connection");
  stopRequested_ = true;
  if (!polling_) Teardown();
}

void NetworkClient::AcceptAuthentication() {
  if (!connection_) return;
  connection_->setAuthenticated(true);
  if (onAuthenticated) onAuthenticated();
  // AddPlayer needs the ready state that Ready sets, so with autoAddPlayer alone it only warns,
  // unless onAuthenticated has already called Ready.
  if (autoReady) Ready();
  if (autoAddPlayer) AddPlayer();
}

bool NetworkClient::Ready() {
  if (!connected_ || !isAuthenticated()) {
    game_->log().warn("NetworkClient.Ready: not connected and authenticated");
    return false;
  }
  // Calling again while ready is no error: it sends nothing and returns false without a warning.
  // The flag is set at once, without waiting for an answer, which lets AddPlayer follow directly.
  if (connection_->isReady()) return false;
  connection_->setReady(true);
  return Send(ReadyMessage{});
}

bool NetworkClient::AddPlayer() {
  if (!ready()) {
    game_->log().warn("NetworkClient.AddPlayer: the client is not ready");
    return false;
  }
  if (localPlayer() != nullptr) {
    game_->log().warn("NetworkClient.AddPlayer: a local player exists already");
    return false;
  }
  return Send(AddPlayerMessage{});
}

// A net id of 0 marks a scene object that is free to claim; those already spawned are passed over.
// OnDestroy resets the id to 0, so the same object can be found for a later spawn.
GameObject* NetworkClient::FindSceneObject(std::uint64_t sceneId) const {
  for (const auto& object : game_->scene().objects()) {
    auto* identity = object->GetComponent<NetworkIdentity>();
    if (identity != nullptr && identity->sceneId() == sceneId && identity->netId() == 0) return object.get();
  }
  return nullptr;
}

const ObjectTemplate* NetworkClient::FindTemplate(const Guid& assetId) const {
  // Content may spell the GUID in either case; the registry matches text exactly.
  std::string text = assetId.ToString();
  const TemplateRegistry& templates = game_->scene().templates();
  if (const ObjectTemplate* t = templates.FindByAssetId(text)) return t;
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return templates.FindByAssetId(text);
}

void NetworkClient::OnSpawn(const SpawnMessage& m) {
  if (m.netId == 0) throw NetworkError("spawn with net id 0");
  NetworkIdentity* identity = spawned().Find(m.netId);
  if (identity != nullptr && identity->isServer_) {
    // Host mode: the object is already here; this side only learns its client flags.
    identity->isClient_ = true;
    identity->isOwned_ = m.isOwner;
    identity->isLocalPlayer_ = m.isLocalPlayer;
  } else if (identity != nullptr) {
    // A repeated spawn is applied as a fresh full state; returning here keeps the start callbacks
    // from running twice and leaves the client flags as they were.
    NetworkReader reader(m.payload, &spawned());
    identity->Deserialize(reader, true, game_->log());
    return;
  } else {
    GameObject* object = nullptr;
    // A scene id takes precedence: when no free scene object matches, the spawn fails and is not
    // tried as a template.
    if (m.sceneId != 0) {
      object = FindSceneObject(m.sceneId);
      if (object != nullptr) object->SetActive(true);
    } else if (const ObjectTemplate* tmpl = FindTemplate(m.assetId)) {
      object = &game_->scene().Instantiate(*tmpl, m.position, m.rotation);
    }
    if (object == nullptr) {
      game_->log().errorf("Spawn of net id {} failed: no template with asset id {} (scene id {})", m.netId,
                          m.assetId.ToString(), m.sceneId);
      return;
    }
    // Position and rotation are set again because a scene object did not go through Instantiate;
    // the scale is not passed to Instantiate at all.
    object->transform().setPosition(m.position);
    object->transform().setRotation(m.rotation);
    object->transform().setLocalScale(m.scale);
    identity = object->GetComponent<NetworkIdentity>();
    if (identity == nullptr) {
      game_->log().errorf("Spawn of net id {} failed: {} has no NetworkIdentity", m.netId, object->name());
      game_->scene().Destroy(*object);
      return;
    }
    identity->netId_ = m.netId;
    identity->assetId_ = m.assetId;
    identity->isClient_ = true;
    identity->isOwned_ = m.isOwner;
    identity->isLocalPlayer_ = m.isLocalPlayer;
    // The object enters the table before its payload is read with that same table, so a reference
    // to itself can be found.
    spawned().Add(*identity);
    NetworkReader reader(m.payload, &spawned());
    identity->Deserialize(reader, true, game_->log());
  }
  if (m.isLocalPlayer) localPlayerNetId_ = m.netId;
  // During a spawn batch ids are kept instead of pointers, so an object destroyed before the batch
  // ends is simply skipped in OnSpawnFinished.
  if (spawning_) {
    pendingStarts_.push_back(m.netId);
  } else {
    StartSpawned(*identity);
  }
}

void NetworkClient::StartSpawned(NetworkIdentity& identity) {
  // Each component gets all its start calls before the next one gets its first, so
  // OnStartAuthority of one may run before OnStartClient of another.
  for (NetworkBehaviour* b : identity.behaviours()) {
    b->OnStartClient();
    if (identity.isOwned()) b->OnStartAuthority();
    if (identity.isLocalPlayer()) b->OnStartLocalPlayer();
  }
  if (onSpawned) onSpawned(identity);
}

void NetworkClient::OnSpawnFinished() {
  spawning_ = false;
  // Started together once all are here, so references between them resolve in OnStartClient.
  std::vector<std::uint32_t> pending = std::move(pendingStarts_);
  pendingStarts_.clear();
  for (std::uint32_t netId : pending) {
    if (NetworkIdentity* identity = spawned().Find(netId)) StartSpawned(*identity);
  }
}

void NetworkClient::OnDestroy(std::uint32_t netId, bool destroyObject) {
  NetworkIdentity* identity = spawned().Find(netId);
  // The client flag makes this run once per spawn: a second destroy, or one for an id not here,
  // does nothing.
  if (identity == nullptr || !identity->isClient_) return;
  for (NetworkBehaviour* b : identity->behaviours()) b->OnStopClient();
  identity->isClient_ = false;
  if (netId == localPlayerNetId_) localPlayerNetId_ = 0;
  if (identity->isServer_) return;  // host mode: the server side keeps it
  spawned().Remove(netId);
  if (!destroyObject) return;
  // Scene objects are switched off and given id 0 so that a later spawn can find them by scene id;
  // others are destroyed.
  if (identity->sceneId() != 0) {
    identity->netId_ = 0;
    identity->gameObject().SetActive(false);
  } else {
    game_->scene().Destroy(identity->gameObject());
  }
}

// The object is already going away, so OnDestroy is told not to destroy it. Comparing the table
// entry with this very identity guards against another one that holds the same id.
void NetworkClient::OnIdentityDestroyed(NetworkIdentity& identity) {
  if (identity.isClient_ && spawned().Find(identity.netId_) == &identity) OnDestroy(identity.netId_, false);
}

void NetworkClient::DestroyAllSpawned() {
  // Ids are collected first because OnDestroy removes entries from the table being walked.
  std::vector<std::uint32_t> ids;
  for (auto& [netId, identity] : spawned().all()) {
    if (identity->isClient_) ids.push_back(netId);
  }
  for (std::uint32_t netId : ids) OnDestroy(netId, true);
}

void NetworkClient::OnEntityState(const EntityStateMessage& m) {
  NetworkIdentity* identity = spawned().Find(m.netId);
  if (identity == nullptr) {
    game_->log().debug("State for net id " + std::to_string(m.netId) + ", which is not here, ignored");
    return;
  }
  if (identity->isServer_) return;  // host mode: the state is already this side's own
  NetworkReader reader(m.payload, &spawned());
  identity->Deserialize(reader, false, game_->log());
}

void NetworkClient::OnRpc(const RpcMessage& m) {
  NetworkIdentity* identity = spawned().Find(m.netId);
  if (identity == nullptr) {
    game_->log().debug("Call for net id " + std::to_string(m.netId) + ", which is not here, ignored");
    return;
  }
  const auto& list = identity->behaviours();
  // Valid indexes run from 0 to size - 1: with three components, 3 throws, and so does the -1 of a
  // component that was given no index.
  if (m.componentIndex < 0 || static_cast<std::size_t>(m.componentIndex) >= list.size()) {
    throw NetworkError("call names component " + std::to_string(m.componentIndex) + " of " +
                       identity->gameObject().name() + ", which has " + std::to_string(list.size()));
  }
  const RemoteCallRegistry::Entry* call = RemoteCallRegistry::Find(m.functionHash);
  // Commands travel to the server, so one named here is refused like an unknown call. Client and
  // target RPCs share this message and are both accepted.
  if (call == nullptr || call->kind == RemoteCallKind::Command) {
    throw NetworkError("call with unknown function hash " + std::to_string(m.functionHash));
  }
  NetworkReader args(m.payload, &spawned());
  RemoteCallRegistry::Invoke(m.functionHash, *list[static_cast<std::size_t>(m.componentIndex)], args,
                             connection_.get());
}

void NetworkClient::ReceiveStage() {
  if (!active_) return;
  // polling_ keeps Disconnect and OnTransportDisconnected from releasing the transport while Poll
  // is still on the stack; the postponed teardown happens right after it returns.
  polling_ = true;
  transport_->Poll();
  polling_ = false;
  if (stopRequested_) Teardown();
}

void NetworkClient::SendStage() {
  if (!active_ || !connected_ || !connection_) return;
  // The ping is sent before the flush so that it leaves in this stage. The connection flushes
  // before the transport because that is what hands its batches over.
  if (time_.PingDue(localTime())) Send(NetworkPingMessage{localTime()});
  connection_->Flush(localTime());
  if (transport_) transport_->Flush();
}

}  // namespace tessera
