/*
 * Tracks object positions in hashed square buckets and works out which objects enter or leave an
 * observer's view. place() and remove() keep two maps in step, id to cell and bucket to ids;
 * query() scans the buckets a range touches, and refresh() compares its result with the caller's
 * previous set.
 */
#include "server/InterestGrid.hpp"

#include <algorithm>
#include <cstdlib>

namespace tessera {

namespace {

// Rounds toward negative infinity, where plain division rounds toward zero: -1 / 4 gives bucket
// -1, not 0, so buckets keep equal size across the origin.
std::int32_t FloorDiv(std::int32_t a, std::int32_t b) {
  std::int32_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

// Each value builds on the one before, so the members must stay declared in this order.
InterestGrid::InterestGrid(std::int32_t enterRange, std::int32_t leaveRange)
    : enter_(std::max(enterRange, 0)), leave_(std::max(leaveRange, enter_)), bucketSize_(std::max(enter_, 4)) {}

Cell InterestGrid::bucketOf(Cell c) const { return {FloorDiv(c.x, bucketSize_), FloorDiv(c.y, bucketSize_)}; }

// The larger of the two axis distances, widened to 64 bits so that far-apart cells do not
// overflow.
std::int64_t InterestGrid::Reach(Cell a, Cell b) {
  return std::max(std::llabs(static_cast<std::int64_t>(a.x) - b.x), std::llabs(static_cast<std::int64_t>(a.y) - b.y));
}

void InterestGrid::place(Id id, Cell cell) {
  auto it = cells_.find(id);
  if (it != cells_.end()) {
    // A move within one bucket only updates the cell; the bucket's list is untouched.
    if (bucketOf(it->second) == bucketOf(cell)) {
      it->second = cell;
      return;
    }
    remove(id);
  }
  cells_[id] = cell;
  buckets_[bucketOf(cell)].push_back(id);
}

void InterestGrid::remove(Id id) {
  auto it = cells_.find(id);
  if (it == cells_.end()) return;
  // Found through the stored cell, so the bucket lookup must come before the cell is erased. Empty
  // buckets are dropped.
  auto bucket = buckets_.find(bucketOf(it->second));
  auto& ids = bucket->second;
  ids.erase(std::find(ids.begin(), ids.end(), id));
  if (ids.empty()) buckets_.erase(bucket);
  cells_.erase(it);
}

void InterestGrid::query(Cell center, std::int32_t range, std::vector<Id>& out) const {
  out.clear();
  // Clamping keeps a range at the edge of the coordinates from wrapping around.
  auto clampCell = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  Cell low = bucketOf({clampCell(static_cast<std::int64_t>(center.x) - range), clampCell(static_cast<std::int64_t>(center.y) - range)});
  Cell high = bucketOf({clampCell(static_cast<std::int64_t>(center.x) + range), clampCell(static_cast<std::int64_t>(center.y) + range)});
  for (std::int64_t by = low.y; by <= high.y; ++by) {
    for (std::int64_t bx = low.x; bx <= high.x; ++bx) {
      auto bucket = buckets_.find({static_cast<std::int32_t>(bx), static_cast<std::int32_t>(by)});
      if (bucket == buckets_.end()) continue;
      for (Id id : bucket->second) {
        // Buckets cover more than the range, so each candidate is checked exactly.
        if (Reach(cells_.at(id), center) <= range) out.push_back(id);
      }
    }
  }
  // refresh() needs sorted ids for its set differences.
  std::sort(out.begin(), out.end());
}

void InterestGrid::refresh(Id self, Cell observer, std::vector<Id>& visible, Change& change) const {
  change.entered.clear();
  change.left.clear();
  std::vector<Id> candidates;
  query(observer, leave_, candidates);
  std::vector<Id> next;
  next.reserve(candidates.size());
  for (Id id : candidates) {
    if (id == self) continue;
    bool near = Reach(cells_.at(id), observer) <= enter_;
    // Between the two ranges an object stays only if already seen: with 16 and 20, one at 18 is
    // kept but not added.
    if (near || std::binary_search(visible.begin(), visible.end(), id)) next.push_back(id);
  }
  std::set_difference(next.begin(), next.end(), visible.begin(), visible.end(), std::back_inserter(change.entered));
  std::set_difference(visible.begin(), visible.end(), next.begin(), next.end(), std::back_inserter(change.left));
  visible.swap(next);
}

}  // namespace tessera
