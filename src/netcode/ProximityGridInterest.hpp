#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "netcode/InterestManagement.hpp"

namespace tessera {


// A connection observes an object when the object's cell is within `radiusCells` cells of the
// cell of the connection's player (in both x and y). Observers are rebuilt every
// `rebuildInterval` seconds of server time, from a grid of the players' cells.
class ProximityGridInterest : public InterestManagement {
 public:
  explicit ProximityGridInterest(int radiusCells = 10, float cellSize = 1.0f, double rebuildInterval = 0.5)
      : radiusCells_(radiusCells), cellSize_(cellSize), rebuildInterval_(rebuildInterval) {}

  bool OnCheckObserver(const NetworkIdentity& identity, const NetworkConnection& connection) override;
  void OnRebuildObservers(const NetworkIdentity& identity, const std::set<NetworkConnection*>& ready,
                          std::set<NetworkConnection*>& observers) override;
  void Update(NetworkServer& server) override;

  int radiusCells() const { return radiusCells_; }

 private:
  using CellKey = std::pair<std::int64_t, std::int64_t>;
  CellKey CellOf(const NetworkIdentity& identity) const;
  bool Near(CellKey a, CellKey b) const;
  void BuildGrid(const std::set<NetworkConnection*>& ready);

  int radiusCells_;
  float cellSize_;
  double rebuildInterval_;
  double lastRebuild_ = -1e300;
  std::map<CellKey, std::vector<NetworkConnection*>> grid_;
  bool gridBuilt_ = false;
};

}  // namespace tessera
