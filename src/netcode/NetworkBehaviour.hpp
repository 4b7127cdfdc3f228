#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"
#include "netcode/NetworkWriterPool.hpp"
#include "netcode/RemoteCallRegistry.hpp"
#include "netcode/SyncDictionary.hpp"
#include "netcode/SyncLevel.hpp"
#include "netcode/SyncList.hpp"
#include "netcode/SyncObject.hpp"
#include "netcode/SyncRef.hpp"
#include "netcode/SyncVar.hpp"
#include "netcode/SyncVarBase.hpp"

namespace tessera {

class NetworkConnection;
class NetworkIdentity;

// Who receives a component's state: every observer, or only the owning client.
enum class SyncMode { Observers, Owner };

// A networked component. Its replicated variables (SyncVar, SyncRef) and collections (SyncList,
// SyncDictionary) are members that register with it in construction order; a SyncLevel member
// before a class's first variable marks a class level of the hierarchy.
class NetworkBehaviour : public Component {
 public:
  static constexpr int kMaxSyncVars = 64;
  static constexpr int kMaxSyncObjects = 64;

  NetworkIdentity* netIdentity() const;
  std::uint32_t netId() const;
  bool isServer() const;  // spawned on an active server of this Game
  bool isClient() const;  // spawned on an active client of this Game
  bool isLocalPlayer() const;
  bool isOwned() const;   // the client's own object (authority)
  // The owning client's connection (server side), or nullptr.
  NetworkConnection* connectionToClient() const;
  // Position among the object's networked components: the component index on the wire.
  int componentIndex() const { return componentIndex_; }
  // Destroys this object at the end of the frame, once: through the server when it was spawned
  // there, so every observer loses it too; otherwise in this scene only.
  void DestroyNetworked();

  float syncInterval = 0.1f;  // seconds between change states of this component
  SyncMode syncMode = SyncMode::Observers;

  virtual void OnStartServer() {}
  virtual void OnStopServer() {}
  virtual void OnStartClient() {}
  virtual void OnStopClient() {}
  virtual void OnStartLocalPlayer() {}
  virtual void OnStartAuthority() {}

  // The component's content: collections, then variables (full state, or masks and the
  // changed values). Override both for content of another form.
  virtual void OnSerialize(NetworkWriter& writer, bool initialState);
  virtual void OnDeserialize(NetworkReader& reader, bool initialState);

  std::uint64_t syncVarDirtyBits() const { return syncVarDirtyBits_; }
  std::uint64_t syncObjectDirtyBits() const { return syncObjectDirtyBits_; }
  bool IsDirty() const { return syncVarDirtyBits_ != 0 || syncObjectDirtyBits_ != 0; }
  // Dirty, and at least syncInterval has passed since the last change state (server time).
  bool IsDirtyAndDue(double now) const { return IsDirty() && now - lastSyncTime_ >= syncInterval; }
  void ClearAllDirtyBits(double now);
  // For overridden content that has no variables to mark: the next change state carries it.
  void SetDirty() { syncVarDirtyBits_ |= 1; }
  void SetSyncVarDirtyBit(std::uint64_t mask) { syncVarDirtyBits_ |= mask; }

  const std::vector<SyncVarBase*>& syncVars() const { return syncVars_; }
  const std::vector<SyncObject*>& syncObjects() const { return syncObjects_; }

  // Remote calls. Arguments are written in order by their wire types (pass a std::uint8_t for
  // a byte); they must match the registration of the call. Each returns whether it was sent.
  template <class... A>
  bool SendCommand(std::string_view className, std::string_view callName, const A&... args);
  template <class... A>
  bool SendClientRpc(std::string_view className, std::string_view callName, const A&... args);
  // To `target`, or to the owner when `target` is nullptr.
  template <class... A>
  bool SendTargetRpc(NetworkConnection* target, std::string_view className, std::string_view callName,
                     const A&... args);

 private:
  friend class SyncVarBase;
  friend class SyncObject;
  friend class SyncLevel;
  friend class NetworkIdentity;

  int RegisterSyncVar(SyncVarBase* var);
  int RegisterSyncObject(SyncObject* object);
  void BeginSyncLevel();
  bool RecordsChanges() const;

  void SerializeObjects(NetworkWriter& writer, bool initialState) const;
  void DeserializeObjects(NetworkReader& reader, bool initialState);
  void SerializeVars(NetworkWriter& writer, bool initialState) const;
  void DeserializeVars(NetworkReader& reader, bool initialState);

  // Looks the call up and checks that the arguments match it; logs and returns nullptr if not.
  const RemoteCallRegistry::Entry* FindCall(RemoteCallKind kind, std::string_view className, std::string_view callName,
                                            const std::vector<std::type_index>& argTypes) const;
  // Command and RPC messages carry the same fields; one place fills them.
  template <class M>
  M CallMessage(const RemoteCallRegistry::Entry& call, const NetworkWriter& args) const;
  // Logs "<label> <call> called on <object> without an active server." when it cannot.
  bool ServerCanSend(std::string_view label, const RemoteCallRegistry::Entry& call) const;
  bool SendCommandInternal(const RemoteCallRegistry::Entry& call, const NetworkWriter& args);
  bool SendClientRpcInternal(const RemoteCallRegistry::Entry& call, const NetworkWriter& args);
  bool SendTargetRpcInternal(const RemoteCallRegistry::Entry& call, NetworkConnection* target, const NetworkWriter& args);
  void LogSendFailure(std::string_view callName, const NetworkError& error) const;

  template <class... A>
  bool WriteArgs(NetworkWriter& w, std::string_view callName, const A&... args) {
    try {
      (w.Write(args), ...);
      return true;
    } catch (const NetworkError& e) {
      LogSendFailure(callName, e);
      return false;
    }
  }

  std::vector<SyncVarBase*> syncVars_;
  std::vector<std::size_t> levelStarts_{0};  // index into syncVars_ where each class level starts
  std::vector<SyncObject*> syncObjects_;
  std::uint64_t syncVarDirtyBits_ = 0;
  std::uint64_t syncObjectDirtyBits_ = 0;
  double lastSyncTime_ = -1e300;
  int componentIndex_ = -1;
  mutable NetworkIdentity* identity_ = nullptr;
};

template <class... A>
bool NetworkBehaviour::SendCommand(std::string_view className, std::string_view callName, const A&... args) {
  const auto* call = FindCall(RemoteCallKind::Command, className, callName, {RemoteCallArgType<A>()...});
  if (call == nullptr) return false;
  auto w = NetworkWriterPool::Get();
  return WriteArgs(*w, callName, args...) && SendCommandInternal(*call, *w);
}

template <class... A>
bool NetworkBehaviour::SendClientRpc(std::string_view className, std::string_view callName, const A&... args) {
  const auto* call = FindCall(RemoteCallKind::ClientRpc, className, callName, {RemoteCallArgType<A>()...});
  if (call == nullptr) return false;
  auto w = NetworkWriterPool::Get();
  return WriteArgs(*w, callName, args...) && SendClientRpcInternal(*call, *w);
}

template <class... A>
bool NetworkBehaviour::SendTargetRpc(NetworkConnection* target, std::string_view className, std::string_view callName,
                                     const A&... args) {
  const auto* call = FindCall(RemoteCallKind::TargetRpc, className, callName, {RemoteCallArgType<A>()...});
  if (call == nullptr) return false;
  auto w = NetworkWriterPool::Get();
  return WriteArgs(*w, callName, args...) && SendTargetRpcInternal(*call, target, *w);
}

}  // namespace tessera
