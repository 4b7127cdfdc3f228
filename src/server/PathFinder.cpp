/*
 * Runs A* with a binary heap and per-cell arrays addressed by the map's cell index. find() opens a
 * new generation through beginSearch(), expands cells in order of cost, and has walkBack() turn
 * the parent links into steps. The arrays are members reused by every search, so a `blocked`
 * callback must not call find() on the same object.
 */
#include "server/PathFinder.hpp"

#include <algorithm>

#include "server/WorldMap.hpp"

namespace tessera {

PathFinder::PathFinder(const WorldMap& map)
    : map_(map),
      stamp_(map.cellCount(), 0),
      gCost_(map.cellCount(), 0),
      parent_(map.cellCount(), 0),
      closed_(map.cellCount(), 0) {}

void PathFinder::beginSearch() {
  heap_.clear();
  if (++search_ == 0) {  // the stamp wrapped: old stamps could read as current
    std::fill(stamp_.begin(), stamp_.end(), 0);
    // Generation 0 is left to cells that no search has touched.
    search_ = 1;
  }
}

Cell PathFinder::cellAt(std::uint32_t index) const {
  // Cells are numbered row by row from minCell(): with a width of 10 and a minimum of (-5,-5),
  // index 23 is column 3, row 2, so (-2,-3).
  auto w = static_cast<std::uint32_t>(map_.width());
  return {map_.minCell().x + static_cast<std::int32_t>(index % w), map_.minCell().y + static_cast<std::int32_t>(index / w)};
}

std::vector<Cell> PathFinder::walkBack(std::uint32_t goal) const {
  std::vector<Cell> path;
  // The start is its own parent, which ends the loop and keeps the start out of the path.
  for (std::uint32_t at = goal; parent_[at] != at; at = parent_[at]) path.push_back(cellAt(at));
  std::reverse(path.begin(), path.end());
  return path;
}

PathResult PathFinder::find(Cell start, Cell goal, const BlockedTest& blocked, int budget, bool goalMayBeBlocked) {
  PathResult result;
  if (start == goal) {
    result.status = PathStatus::AlreadyThere;
    return result;
  }
  if (!map_.contains(start) || !map_.isWalkable(goal) || (!goalMayBeBlocked && blocked && blocked(goal))) return result;

  beginSearch();
  auto startIndex = static_cast<std::uint32_t>(map_.index(start));
  auto goalIndex = static_cast<std::uint32_t>(map_.index(goal));
  std::uint32_t order = 0;
  stamp_[startIndex] = search_;
  gCost_[startIndex] = 0;
  parent_[startIndex] = startIndex;
  closed_[startIndex] = 0;
  heap_.push_back({start.distance(goal), start.distance(goal), order++, startIndex});

  while (!heap_.empty()) {
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    Open current = heap_.back();
    heap_.pop_back();
    if (closed_[current.cell] != 0) continue;  // a stale, costlier entry
    closed_[current.cell] = 1;
    if (current.cell == goalIndex) {
      result.status = PathStatus::Found;
      result.cells = walkBack(goalIndex);
      return result;
    }
    // The goal is tested first, so reaching it never fails on the budget. With a budget of 4, the
    // fifth other cell stops the search.
    if (++result.expanded > budget) {
      result.status = PathStatus::BudgetExhausted;
      return result;
    }
    Cell at = cellAt(current.cell);
    for (Cell offset : WorldMap::kNeighbourOffsets) {
      Cell next{at.x + offset.x, at.y + offset.y};
      if (!map_.isWalkable(next)) continue;
      auto index = static_cast<std::uint32_t>(map_.index(next));
      bool isGoal = index == goalIndex;
      std::int32_t g = gCost_[current.cell] + 1;
      // seen() has to come first, since closed_ and gCost_ may still hold an earlier search's
      // values. An equal cost keeps the parent found first.
      if (seen(index) && (closed_[index] != 0 || g >= gCost_[index])) continue;
      if (!(isGoal && goalMayBeBlocked) && blocked && blocked(next)) continue;
      stamp_[index] = search_;
      closed_[index] = 0;
      gCost_[index] = g;
      parent_[index] = current.cell;
      std::int32_t h = next.distance(goal);
      heap_.push_back({g + h, h, order++, index});
      std::push_heap(heap_.begin(), heap_.end(), Later{});
    }
  }
  return result;
}

}  // namespace tessera
