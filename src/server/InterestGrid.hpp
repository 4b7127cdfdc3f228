#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Cell.hpp"

namespace tessera {

// Who sees what, by proximity. Objects (by network id) sit in square buckets of cells; an
// observer sees an object within `enterRange` cells on both axes (a square, like the screen), and
// keeps seeing it until it is beyond `leaveRange`, so an object pacing on the edge does not spawn
// and despawn every tick.
class InterestGrid {
 public:
  using Id = std::uint32_t;

  struct Change {
    std::vector<Id> entered;  // ascending
    std::vector<Id> left;     // ascending
  };

  // leaveRange below enterRange is raised to it.
  InterestGrid(std::int32_t enterRange, std::int32_t leaveRange);

  // Adds the object or moves it to `cell`.
  void place(Id id, Cell cell);
  void remove(Id id);
  bool contains(Id id) const { return cells_.count(id) != 0; }
  std::size_t size() const { return cells_.size(); }

  // Every object within `range` cells of `center` on both axes, ascending.
  void query(Cell center, std::int32_t range, std::vector<Id>& out) const;
  // Brings `visible` (ascending, kept by the caller per observer) up to date for an observer at
  // `observer` and reports the difference. The observer's own id is never in the set.
  void refresh(Id self, Cell observer, std::vector<Id>& visible, Change& change) const;

  std::int32_t enterRange() const { return enter_; }
  std::int32_t leaveRange() const { return leave_; }

 private:
  Cell bucketOf(Cell c) const;
  static std::int64_t Reach(Cell a, Cell b);

  std::int32_t enter_, leave_, bucketSize_;
  std::unordered_map<Id, Cell> cells_;
  std::unordered_map<Cell, std::vector<Id>, CellHash> buckets_;
};

}  // namespace tessera
