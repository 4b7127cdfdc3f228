#pragma once

#include <array>
#include <unordered_map>

#include "engine/Cell.hpp"
#include "world/OrderedSet.hpp"

namespace tessera {

// A small spatial hash: the values standing on each cell.
template <class T, class Hash = std::hash<T>>
class Grid2D {
 public:
  using Set = OrderedSet<T, Hash>;

  // The cell itself and its eight neighbours, in the order the neighbour lookup visits them.
  static constexpr std::array<Cell, 9> kNeighbours = {{
      {0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {0, 0}, {1, 0}, {0, -1}, {-1, -1}, {1, -1},
  }};

  void Add(Cell cell, const T& value) { cells_[cell].insert(value); }

  void Remove(Cell cell, const T& value) {
    auto it = cells_.find(cell);
    if (it == cells_.end()) return;
    it->second.erase(value);
    if (it->second.empty()) cells_.erase(it);
  }

  void GetAt(Cell cell, Set& result) const {
    auto it = cells_.find(cell);
    if (it == cells_.end()) return;
    for (const T& v : it->second) result.insert(v);
  }

  void GetWithNeighbours(Cell cell, Set& result) const {
    GetAt(cell, result);
    for (Cell offset : kNeighbours) GetAt({cell.x + offset.x, cell.y + offset.y}, result);
  }

  std::size_t cellCount() const { return cells_.size(); }

 private:
  std::unordered_map<Cell, Set, CellHash> cells_;
};

}  // namespace tessera
