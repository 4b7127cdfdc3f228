#include "netcode/ProximityGridInterest.hpp"

#include <cmath>

#include "engine/GameObject.hpp"
#include "netcode/NetworkConnection.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"

namespace tessera {

ProximityGridInterest::CellKey ProximityGridInterest::CellOf(const NetworkIdentity& identity) const {
  Vector3 p = identity.gameObject().transform().position();
  return {static_cast<std::int64_t>(std::floor(p.x / cellSize_)), static_cast<std::int64_t>(std::floor(p.y / cellSize_))};
}

bool ProximityGridInterest::Near(CellKey a, CellKey b) const {
  return std::llabs(a.first - b.first) <= radiusCells_ && std::llabs(a.second - b.second) <= radiusCells_;
}

bool ProximityGridInterest::OnCheckObserver(const NetworkIdentity& identity, const NetworkConnection& connection) {
  const NetworkIdentity* player = connection.identity();
  return player != nullptr && Near(CellOf(identity), CellOf(*player));
}

void ProximityGridInterest::BuildGrid(const std::set<NetworkConnection*>& ready) {
  grid_.clear();
  for (NetworkConnection* c : ready) {
    if (c->identity() != nullptr) grid_[CellOf(*c->identity())].push_back(c);
  }
  gridBuilt_ = true;
}

void ProximityGridInterest::OnRebuildObservers(const NetworkIdentity& identity,
                                               const std::set<NetworkConnection*>& ready,
                                               std::set<NetworkConnection*>& observers) {
  CellKey cell = CellOf(identity);
  bool useGrid = gridBuilt_ && static_cast<std::size_t>((2 * radiusCells_ + 1) * (2 * radiusCells_ + 1)) < grid_.size() * 4;
  if (!useGrid) {
    for (NetworkConnection* c : ready) {
      if (c->identity() != nullptr && Near(cell, CellOf(*c->identity()))) observers.insert(c);
    }
    return;
  }
  for (std::int64_t dx = -radiusCells_; dx <= radiusCells_; ++dx) {
    for (std::int64_t dy = -radiusCells_; dy <= radiusCells_; ++dy) {
      auto it = grid_.find({cell.first + dx, cell.second + dy});
      if (it == grid_.end()) continue;
      for (NetworkConnection* c : it->second) {
        if (ready.count(c) != 0) observers.insert(c);
      }
    }
  }
}

void ProximityGridInterest::Update(NetworkServer& server) {
  double now = server.time();
  if (now - lastRebuild_ < rebuildInterval_) return;
  lastRebuild_ = now;
  std::set<NetworkConnection*> ready;
  for (auto& [id, c] : server.connections()) {
    if (c->isReady()) ready.insert(c.get());
  }
  BuildGrid(ready);
  std::vector<NetworkIdentity*> identities;
  for (auto& [netId, identity] : server.spawned().all()) {
    if (identity->isServer()) identities.push_back(identity);
  }
  for (NetworkIdentity* identity : identities) server.RebuildObservers(*identity);
  gridBuilt_ = false;
}

}  // namespace tessera
