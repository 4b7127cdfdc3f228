#pragma once

#include <cstdint>
#include <map>

namespace tessera {

class NetworkIdentity;

// The networked objects spawned in one Game, by net id. Server and client of the same Game
// (host mode) share it, so an entity reference resolves the same way on both.
class NetworkObjects {
 public:
  NetworkIdentity* Find(std::uint32_t netId) const;
  void Add(NetworkIdentity& identity);
  void Remove(std::uint32_t netId);
  void Clear() { byNetId_.clear(); }
  std::size_t size() const { return byNetId_.size(); }
  const std::map<std::uint32_t, NetworkIdentity*>& all() const { return byNetId_; }

 private:
  std::map<std::uint32_t, NetworkIdentity*> byNetId_;
};

}  // namespace tessera
