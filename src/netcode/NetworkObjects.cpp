/*
 * Keeps the table that turns net ids into identities; it stores plain pointers, so an identity
 * must be removed before it is destroyed or Find returns a dangling pointer.
 */
#include "netcode/NetworkObjects.hpp"

#include "netcode/NetworkIdentity.hpp"

namespace tessera {

NetworkIdentity* NetworkObjects::Find(std::uint32_t netId) const {
  if (netId == 0) return nullptr;
  auto it = byNetId_.find(netId);
  return it == byNetId_.end() ? nullptr : it->second;
}

// Adding under a net id already present replaces the earlier entry.
void NetworkObjects::Add(NetworkIdentity& identity) { byNetId_[identity.netId()] = &identity; }

void NetworkObjects::Remove(std::uint32_t netId) { byNetId_.erase(netId); }

NetworkIdentity* NetworkFindSpawned(const NetworkObjects* objects, std::uint32_t netId) {
  return objects == nullptr ? nullptr : objects->Find(netId);
}

GameObject& NetworkIdentityObject(NetworkIdentity& identity) { return identity.gameObject(); }

}  // namespace tessera
