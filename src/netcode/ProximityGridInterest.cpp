#include "netcode/ProximityGridInterest.hpp"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.hpp"
#include "engine/Mathf.hpp"
#include "netcode/NetworkConnection.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"

namespace tessera {

ProximityGridInterest::CellKey ProximityGridInterest::CellOf(const NetworkIdentity& identity) const {
  Vector3 p = identity.gameObject().transform().position();
  // Saturating: a position far out (or a cell size of zero) must not overflow the conversion.
  return {Mathf::FloorToInt(p.x / cellSize_), Mathf::FloorToInt(p.y / cellSize_)};
}

ProximityGridInterest::CellKey ProximityGridInterest::BucketOf(CellKey cell) const {
  auto floorDiv = [](std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); };
  std::int64_t width = radiusCells_ + 1;
  return {floorDiv(cell.first, width), floorDiv(cell.second, width)};
}

bool ProximityGridInterest::Near(CellKey a, CellKey b) const {
  // In 64 bits a saturated cell minus another cannot overflow: FloorToInt stays within 32 bits.
  return std::llabs(a.first - b.first) <= radiusCells_ && std::llabs(a.second - b.second) <= radiusCells_;
}

bool ProximityGridInterest::OnCheckObserver(const NetworkIdentity& identity, const NetworkConnection& connection) {
  const NetworkIdentity* player = connection.identity();
  return player != nullptr && Near(CellOf(identity), CellOf(*player));
}

void ProximityGridInterest::BuildGrid(const std::vector<NetworkConnection*>& ready) {
  for (auto& [bucket, placed] : grid_) placed.clear();  // keeps the buckets' storage
  for (NetworkConnection* c : ready) {
    if (c->identity() == nullptr) continue;
    CellKey cell = CellOf(*c->identity());
    grid_[BucketOf(cell)].push_back({c, cell});
  }
  gridBuilt_ = true;
}

void ProximityGridInterest::EnsureGrid(const std::vector<NetworkConnection*>& ready) {
  // A connection came, went or changed readiness since the grid was built: it may point at one
  // that is gone.
  std::uint64_t generation = server_ != nullptr ? server_->connectionsGeneration() : 0;
  if (gridBuilt_ && server_ != nullptr && generation == gridGeneration_) return;
  BuildGrid(ready);
  gridGeneration_ = generation;
}

void ProximityGridInterest::OnRebuildObservers(const NetworkIdentity& identity,
                                               const std::vector<NetworkConnection*>& ready,
                                               std::vector<NetworkConnection*>& observers) {
  EnsureGrid(ready);
  CellKey cell = CellOf(identity);
  CellKey bucket = BucketOf(cell);
  for (std::int64_t dx = -1; dx <= 1; ++dx) {
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
      auto it = grid_.find({bucket.first + dx, bucket.second + dy});
      if (it == grid_.end()) continue;
      for (const Placed& p : it->second) {
        if (Near(cell, p.cell)) observers.push_back(p.connection);
      }
    }
  }
}

void ProximityGridInterest::StartPass(NetworkServer& server, double now) {
  passStart_ = now;
  passNext_ = 0;
  passObjects_.clear();
  for (auto& [netId, identity] : server.spawned().all()) {
    if (identity->isServer()) passObjects_.push_back(netId);
  }
  // The players' cells are taken once per pass.
  BuildGrid(server.ReadyConnections());
  gridGeneration_ = server.connectionsGeneration();
}

void ProximityGridInterest::RebuildUntil(NetworkServer& server, std::size_t until) {
  for (; passNext_ < until; ++passNext_) {
    if (NetworkIdentity* identity = server.spawned().Find(passObjects_[passNext_])) server.RebuildObservers(*identity);
  }
}

void ProximityGridInterest::Update(NetworkServer& server) {
  server_ = &server;
  double now = server.time();
  if (now - passStart_ >= rebuildInterval_) {
    RebuildUntil(server, passObjects_.size());  // a pass running late (a slow tick) ends first
    StartPass(server, now);
  }
  // The share of the pass due by now, a little ahead, so that it ends within the interval.
  double due = rebuildInterval_ > 0 ? std::min(1.0, (now - passStart_) / rebuildInterval_ + 1.0 / 8) : 1.0;
  auto until = static_cast<std::size_t>(std::ceil(due * static_cast<double>(passObjects_.size())));
  RebuildUntil(server, std::min(until, passObjects_.size()));
}

}  // namespace tessera
