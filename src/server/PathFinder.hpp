#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Cell.hpp"

namespace tessera {

class WorldMap;

enum class PathStatus : std::uint8_t {
  Found,            // cells hold the steps, the goal last
  AlreadyThere,     // start == goal; no steps
  Unreachable,      // the goal is not walkable, or every way to it is blocked
  BudgetExhausted,  // the search gave up after its node budget; the goal may still be reachable
};

struct PathResult {
  PathStatus status = PathStatus::Unreachable;
  std::vector<Cell> cells;  // the steps after the start, in order
  int expanded = 0;         // nodes taken from the open list
};

// A* over a WorldMap's walkable cells in four-neighbour steps. Diagonals are left out on purpose:
// a diagonal step is 1.414 units, beyond the client's 1.1-unit snap distance, so the client would
// jump instead of walking. The node budget bounds the work a far or walled-off goal can cost one
// tick. Ties are broken by (f, h, order of discovery) with neighbours in WorldMap's fixed order, so
// the same question always gets the same path.
class PathFinder {
 public:
  static constexpr int kDefaultBudget = 4096;
  // True for cells an entity stands on that the walker must not enter (monsters, NPCs, players
  // where the rules say). Not asked for the start cell.
  using BlockedTest = std::function<bool(Cell)>;

  explicit PathFinder(const WorldMap& map);

  // With `goalMayBeBlocked`, the goal itself is not asked (walking up to an occupied target).
  PathResult find(Cell start, Cell goal, const BlockedTest& blocked, int budget = kDefaultBudget,
                  bool goalMayBeBlocked = false);

 private:
  struct Open {
    std::int32_t f, h;
    std::uint32_t order;
    std::uint32_t cell;
  };
  struct Later {
    bool operator()(const Open& a, const Open& b) const {
      if (a.f != b.f) return a.f > b.f;
      if (a.h != b.h) return a.h > b.h;
      return a.order > b.order;
    }
  };

  void beginSearch();
  bool seen(std::uint32_t cell) const { return stamp_[cell] == search_; }
  std::vector<Cell> walkBack(std::uint32_t goal) const;
  Cell cellAt(std::uint32_t index) const;

  const WorldMap& map_;
  // Per-cell scratch kept between searches; a generation stamp replaces clearing it.
  std::vector<std::uint32_t> stamp_;
  std::vector<std::int32_t> gCost_;
  std::vector<std::uint32_t> parent_;
  std::vector<std::uint8_t> closed_;
  std::vector<Open> heap_;
  std::uint32_t search_ = 0;
};

}  // namespace tessera
