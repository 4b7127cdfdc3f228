/*
 * Turns a component's registered variables and collections into network state, and its remote
 * calls into messages. Members get a position as they register, which serves as their bit in the
 * dirty masks; serializing and deserializing walk those lists in the same order, so both ends must
 * register the same members alike. An outgoing call is first matched to the registry by FindCall,
 * then checked for its kind, packed by CallMessage and sent. Spawn state is read through the
 * cached NetworkIdentity, and a missing one counts as not spawned.
 */
#include "netcode/NetworkBehaviour.hpp"

#include <cassert>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/CommandMessage.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "netcode/RpcMessage.hpp"

namespace tessera {

// Net id 0 means no entity in all three overloads: a null argument, a missing identity and an
// object not yet spawned give the same result.
std::uint32_t NetworkEntityNetId(const NetworkIdentity* identity) { return identity == nullptr ? 0 : identity->netId(); }

std::uint32_t NetworkEntityNetId(const NetworkBehaviour* behaviour) {
  return behaviour == nullptr ? 0 : behaviour->netId();
}

std::uint32_t NetworkEntityNetId(const GameObject* object) {
  if (object == nullptr) return 0;
  const auto* identity = object->GetComponent<NetworkIdentity>();
  return identity == nullptr ? 0 : identity->netId();
}

// The lookup is cached only once it succeeds, so a component asked before its object has an
// identity searches again next time. The pointer is not owned.
NetworkIdentity* NetworkBehaviour::netIdentity() const {
  if (identity_ == nullptr) identity_ = gameObject().GetComponent<NetworkIdentity>();
  return identity_;
}

std::uint32_t NetworkBehaviour::netId() const {
  NetworkIdentity* id = netIdentity();
  return id == nullptr ? 0 : id->netId();
}

bool NetworkBehaviour::isServer() const {
  NetworkIdentity* id = netIdentity();
  return id != nullptr && id->isServer() && game().serverActive();
}

bool NetworkBehaviour::isClient() const {
  NetworkIdentity* id = netIdentity();
  return id != nullptr && id->isClient() && game().clientActive();
}

bool NetworkBehaviour::isLocalPlayer() const {
  NetworkIdentity* id = netIdentity();
  return id != nullptr && id->isLocalPlayer();
}

bool NetworkBehaviour::isOwned() const {
  NetworkIdentity* id = netIdentity();
  return id != nullptr && id->isOwned();
}

NetworkConnection* NetworkBehaviour::connectionToClient() const {
  NetworkIdentity* id = netIdentity();
  return id == nullptr ? nullptr : id->connectionToClient();
}

// The returned position is the variable's bit in syncVarDirtyBits_ and its place on the wire, so
// reordering members changes the format for both ends.
int NetworkBehaviour::RegisterSyncVar(SyncVarBase* var) {
  assert(syncVars_.size() < static_cast<std::size_t>(kMaxSyncVars) && "a component holds at most 64 replicated variables");
  syncVars_.push_back(var);
  return static_cast<int>(syncVars_.size() - 1);
}

int NetworkBehaviour::RegisterSyncObject(SyncObject* object) {
  assert(syncObjects_.size() < static_cast<std::size_t>(kMaxSyncObjects) && "a component holds at most 64 collections");
  syncObjects_.push_back(object);
  return static_cast<int>(syncObjects_.size() - 1);
}

// levelStarts_ begins as {0}: a level opened before the first variable adds nothing, while one
// opened after two variables appends 2. Opening another with no variable in between compares 2
// with 2 and adds nothing.
void NetworkBehaviour::BeginSyncLevel() {
  // A level without variables of its own writes no mask, so it is folded into the next one.
  if (syncVars_.size() > levelStarts_.back()) levelStarts_.push_back(syncVars_.size());
}

bool NetworkBehaviour::RecordsChanges() const {
  NetworkIdentity* id = netIdentity();
  return id != nullptr && id->isServer();
}

// The masks and the collections' recorded changes are cleared together, or a later delta would
// repeat old changes. The timestamp restarts the interval: with syncInterval 0.5 and now 10, the
// component is due again at 10.5 at the earliest.
void NetworkBehaviour::ClearAllDirtyBits(double now) {
  syncVarDirtyBits_ = 0;
  syncObjectDirtyBits_ = 0;
  for (SyncObject* o : syncObjects_) o->ClearChanges();
  lastSyncTime_ = now;
}

// Collections go first and OnDeserialize reads them first; nothing written here marks the
// boundary, so the two orders must stay equal.
void NetworkBehaviour::OnSerialize(NetworkWriter& writer, bool initialState) {
  SerializeObjects(writer, initialState);
  SerializeVars(writer, initialState);
}

void NetworkBehaviour::OnDeserialize(NetworkReader& reader, bool initialState) {
  DeserializeObjects(reader, initialState);
  DeserializeVars(reader, initialState);
}

void NetworkBehaviour::SerializeObjects(NetworkWriter& writer, bool initialState) const {
  if (initialState) {
    for (const SyncObject* o : syncObjects_) o->WriteFull(writer);
    return;
  }
  // Written even by a component without collections: the mask is part of every change state.
  writer.WriteULong(syncObjectDirtyBits_);
  for (const SyncObject* o : syncObjects_) {
    if (syncObjectDirtyBits_ & (std::uint64_t{1} << o->index())) o->WriteDelta(writer);
  }
}

void NetworkBehaviour::DeserializeObjects(NetworkReader& reader, bool initialState) {
  if (initialState) {
    for (SyncObject* o : syncObjects_) o->ReadFull(reader);
    return;
  }
  std::uint64_t mask = reader.ReadULong();
  // A bit beyond the last collection means the two ends disagree about this component, so reading
  // on would misinterpret the bytes. With 2 collections, mask 4 shifted right by 2 leaves 1 and
  // throws. At 64 collections the test is skipped, since every bit is then valid and shifting a
  // 64-bit value by 64 is undefined.
  if (syncObjects_.size() < 64 && (mask >> syncObjects_.size()) != 0) {
    throw NetworkError("collection mask " + std::to_string(mask) + " names collections " +
                       gameObject().name() + " does not have");
  }
  for (SyncObject* o : syncObjects_) {
    if (mask & (std::uint64_t{1} << o->index())) o->ReadDelta(reader);
  }
}

void NetworkBehaviour::SerializeVars(NetworkWriter& writer, bool initialState) const {
  if (initialState) {
    for (const SyncVarBase* v : syncVars_) v->Write(writer);
    return;
  }
  // Each non-empty level writes the whole component mask again, followed by only its own changed
  // variables. With level starts {0, 2}, five variables and mask 9 (bits 0 and 3), the output is
  // 9, variable 0, 9, variable 3.
  for (std::size_t level = 0; level < levelStarts_.size(); ++level) {
    std::size_t begin = levelStarts_[level];
    std::size_t end = level + 1 < levelStarts_.size() ? levelStarts_[level + 1] : syncVars_.size();
    if (begin == end) continue;
    writer.WriteULong(syncVarDirtyBits_);
    for (std::size_t i = begin; i < end; ++i) {
      if (syncVarDirtyBits_ & (std::uint64_t{1} << i)) syncVars_[i]->Write(writer);
    }
  }
}

void NetworkBehaviour::DeserializeVars(NetworkReader& reader, bool initialState) {
  if (initialState) {
    for (SyncVarBase* v : syncVars_) v->Read(reader);
    return;
  }
  for (std::size_t level = 0; level < levelStarts_.size(); ++level) {
    std::size_t begin = levelStarts_[level];
    std::size_t end = level + 1 < levelStarts_.size() ? levelStarts_[level + 1] : syncVars_.size();
    // Must skip exactly the levels SerializeVars skips, since those have no mask to read.
    if (begin == end) continue;
    std::uint64_t mask = reader.ReadULong();
    for (std::size_t i = begin; i < end; ++i) {
      if (mask & (std::uint64_t{1} << i)) syncVars_[i]->Read(reader);
    }
  }
}

const RemoteCallRegistry::Entry* NetworkBehaviour::FindCall(RemoteCallKind kind, std::string_view className,
                                                            std::string_view callName,
                                                            const std::vector<std::type_index>& argTypes) const {
  // The hash only finds a candidate. Names and kind are compared as well, so a call whose hash
  // collides with another, or a command sent as an RPC, is refused.
  const auto* call = RemoteCallRegistry::Find(RemoteCallHash(className, callName));
  if (call == nullptr || call->className != className || call->callName != callName || call->kind != kind) {
    game().log().errorf("Remote call {}.{} is not registered as sent; nothing sent", className, callName);
    return nullptr;
  }
  // Types are compared exactly, with no conversion: an int given where std::uint8_t is registered
  // is refused.
  if (call->argTypes != argTypes) {
    game().log().errorf("Remote call {}.{} sent with arguments that do not match its registration; nothing sent",
                        className, callName);
    return nullptr;
  }
  return call;
}

void NetworkBehaviour::LogSendFailure(std::string_view callName, const NetworkError& error) const {
  game().log().errorf("Remote call {} not sent: {}", callName, error.what());
}

// The payload is copied out of the writer, which the callers take from a pool, so the message does
// not depend on it afterwards. The net id and component index together name the receiving
// component.
template <class M>
M NetworkBehaviour::CallMessage(const RemoteCallRegistry::Entry& call, const NetworkWriter& args) const {
  M message;
  message.netId = netId();
  message.componentIndex = componentIndex_;
  message.functionHash = RemoteCallHash(call.className, call.callName);
  message.payload = args.ToVector();
  return message;
}

bool NetworkBehaviour::ServerCanSend(std::string_view label, const RemoteCallRegistry::Entry& call) const {
  const NetworkServer* server = game().findService<NetworkServer>();
  if (server != nullptr && server->active() && isServer()) return true;
  game().log().warn(std::string(label) + " " + call.callName + " called on " + gameObject().name() +
                    " without an active server.");
  return false;
}

void NetworkBehaviour::DestroyNetworked() {
  if (gameObject().destroyRequested()) return;
  NetworkIdentity* id = netIdentity();
  if (id != nullptr && id->isServer()) {
    NetworkServer::Of(game()).Destroy(gameObject());
  } else {
    scene().Destroy(gameObject());
  }
}

bool NetworkBehaviour::SendCommandInternal(const RemoteCallRegistry::Entry& call, const NetworkWriter& args) {
  NetworkClient* client = game().findService<NetworkClient>();
  const std::string& name = call.callName;
  if (client == nullptr || !client->active() || !game().clientActive()) {
    game().log().warn("Command " + name + " called on " + gameObject().name() + " without an active client.");
    return false;
  }
  if (!client->ready()) {
    game().log().warn("Command " + name + " called on " + gameObject().name() + " before the connection is ready.");
    return false;
  }
  if (call.requiresAuthority && !isOwned()) {
    game().log().warn("Command " + name + " called on " + gameObject().name() + " without authority.");
    return false;
  }
  return client->Send(CallMessage<CommandMessage>(call, args));
}

bool NetworkBehaviour::SendClientRpcInternal(const RemoteCallRegistry::Entry& call, const NetworkWriter& args) {
  if (!ServerCanSend("RPC", call)) return false;
  const RpcMessage message = CallMessage<RpcMessage>(call, args);
  // Encoded once; every observer gets the same bytes.
  auto bytes = NetworkWriterPool::Get();
  // Encoding finishes before the first send, so a failure here reaches no observer rather than
  // some of them.
  try {
    bytes->WriteUShort(NetworkMessageId<RpcMessage>());
    message.Write(*bytes);
  } catch (const NetworkError& e) {
    game().log().error("RPC " + call.callName + " on " + gameObject().name() + " not sent: " + e.what());
    return false;
  }
  // Observers that are not ready are skipped, and the call is not kept for them. The result is
  // true even when none was ready.
  for (auto& [id, connection] : netIdentity()->observers()) {
    if (connection->isReady()) connection->SendRaw(bytes->data());
  }
  return true;
}

bool NetworkBehaviour::SendTargetRpcInternal(const RemoteCallRegistry::Entry& call, NetworkConnection* target,
                                             const NetworkWriter& args) {
  if (!ServerCanSend("TargetRPC", call)) return false;
  if (target == nullptr) target = connectionToClient();
  if (target == nullptr) {
    game().log().warn("TargetRPC " + call.callName + " called on " + gameObject().name() + " with no connection.");
    return false;
  }
  target->Send(CallMessage<RpcMessage>(call, args));
  return true;
}

}  // namespace tessera
