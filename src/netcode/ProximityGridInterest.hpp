#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "netcode/InterestManagement.hpp"

namespace tessera {

// A connection observes an object when the object's cell is within `radiusCells` cells of the
// cell of the connection's player (in both x and y). Observers are rebuilt in passes of
// `rebuildInterval` seconds of server time: each pass takes the list of spawned objects and a
// grid of the ready players once, then rebuilds a share of the objects every tick so that the
// pass ends on time, instead of all of them in one tick.
class ProximityGridInterest : public InterestManagement {
 public:
  explicit ProximityGridInterest(int radiusCells = 10, float cellSize = 1.0f, double rebuildInterval = 0.5)
      : radiusCells_(radiusCells < 0 ? 0 : radiusCells), cellSize_(cellSize), rebuildInterval_(rebuildInterval) {}

  bool OnCheckObserver(const NetworkIdentity& identity, const NetworkConnection& connection) override;
  void OnRebuildObservers(const NetworkIdentity& identity, const std::vector<NetworkConnection*>& ready,
                          std::vector<NetworkConnection*>& observers) override;
  void Update(NetworkServer& server) override;

  int radiusCells() const { return radiusCells_; }

 private:
  using CellKey = std::pair<std::int64_t, std::int64_t>;
  struct CellKeyHash {
    std::size_t operator()(const CellKey& k) const {
      return std::hash<std::int64_t>()(k.first * 73856093 ^ k.second * 19349663);
    }
  };
  CellKey CellOf(const NetworkIdentity& identity) const;
  // Buckets are radius+1 cells wide: whatever is in range of a cell sits in the 3x3 buckets
  // around that cell's bucket.
  CellKey BucketOf(CellKey cell) const;
  bool Near(CellKey a, CellKey b) const;
  void BuildGrid(const std::vector<NetworkConnection*>& ready);
  void EnsureGrid(const std::vector<NetworkConnection*>& ready);
  void StartPass(NetworkServer& server, double now);
  void RebuildUntil(NetworkServer& server, std::size_t until);

  struct Placed {
    NetworkConnection* connection;
    CellKey cell;
  };

  int radiusCells_;
  float cellSize_;
  double rebuildInterval_;
  std::unordered_map<CellKey, std::vector<Placed>, CellKeyHash> grid_;
  std::uint64_t gridGeneration_ = 0;
  bool gridBuilt_ = false;
  NetworkServer* server_ = nullptr;  // the server of the last Update
  // The pass under way: the objects (by net id) still to rebuild from `passNext_` on.
  std::vector<std::uint32_t> passObjects_;
  std::size_t passNext_ = 0;
  double passStart_ = -1e300;
};

}  // namespace tessera
