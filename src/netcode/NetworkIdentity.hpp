#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/Component.hpp"
#include "netcode/FlatMap.hpp"
#include "netcode/Guid.hpp"
#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

class NetworkBehaviour;
class NetworkConnection;
class Log;

enum class NetworkVisibility { Default, ForceHidden, ForceShown };

// The networked face of an object: its net id, the asset id its template spawns by, its owner
// and observers, and the object state payload of its networked components.
class NetworkIdentity : public Component {
 public:
  static constexpr std::size_t kMaxComponents = 255;

  std::uint32_t netId() const { return netId_; }
  const Guid& assetId() const { return assetId_; }
  void setAssetId(const Guid& id) { assetId_ = id; }
  // Non-zero for objects placed in a scene rather than spawned from a template.
  std::uint64_t sceneId() const { return sceneId_; }
  void setSceneId(std::uint64_t id) { sceneId_ = id; }

  bool isServer() const { return isServer_; }
  bool isClient() const { return isClient_; }
  bool isLocalPlayer() const { return isLocalPlayer_; }
  bool isOwned() const { return isOwned_; }
  NetworkConnection* connectionToClient() const { return connectionToClient_; }

  // ForceHidden keeps the object from every client; ForceShown shows it to every client;
  // Default leaves it to interest management. After changing it on a spawned object, call
  // NetworkServer::RebuildObservers (interest management does so on its own schedule).
  NetworkVisibility visibility = NetworkVisibility::Default;

  // Server: the connections that observe this object, by connection id.
  const FlatMap<int, NetworkConnection*>& observers() const { return observers_; }

  // The networked components, in component order (at most kMaxComponents).
  const std::vector<NetworkBehaviour*>& behaviours() const;

  // Full state of every component. Components with SyncMode::Owner go to `ownerWriter` only.
  void SerializeAll(NetworkWriter& ownerWriter, NetworkWriter& observersWriter) const;
  // Change state of the components that are dirty and due; clears what it wrote. Returns
  // whether any component was written.
  bool SerializeDirty(double now, NetworkWriter& ownerWriter, NetworkWriter& observersWriter);
  // Reads a payload. Throws NetworkError for malformed bytes; a component index that names no
  // component here is skipped by its length, and a component that reads fewer bytes than its
  // length is logged and resumed at its end.
  void Deserialize(NetworkReader& reader, bool initialState, Log& log);

 protected:
  // An object destroyed without the server's Destroy still leaves its observers and tables.
  void OnDestroy() override;

 private:
  friend class NetworkServer;
  friend class NetworkClient;

  // False (logged, nothing written) when the component's state cannot be put on the wire.
  bool WriteComponent(NetworkWriter& writer, NetworkBehaviour& behaviour, bool initialState) const;

  std::uint32_t netId_ = 0;
  Guid assetId_;
  std::uint64_t sceneId_ = 0;
  bool isServer_ = false;
  bool isClient_ = false;
  bool isLocalPlayer_ = false;
  bool isOwned_ = false;
  NetworkConnection* connectionToClient_ = nullptr;
  FlatMap<int, NetworkConnection*> observers_;
  mutable std::vector<NetworkBehaviour*> behaviours_;
  mutable bool behavioursCollected_ = false;
};

}  // namespace tessera
