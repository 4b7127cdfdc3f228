/*
 * Keeps unique items in ascending order, so lookups are binary searches while insert and erase
 * shift the items behind. Both can invalidate iterators, so neither belongs inside a walk over the
 * set.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tessera {

// A set kept as one sorted vector (see FlatMap): what a connection observes and owns.
template <class T>
class FlatSet {
 public:
  using const_iterator = typename std::vector<T>::const_iterator;

  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void clear() { items_.clear(); }

  std::size_t count(const T& v) const { return std::binary_search(items_.begin(), items_.end(), v) ? 1 : 0; }
  bool insert(const T& v) {
    auto it = std::lower_bound(items_.begin(), items_.end(), v);
    // The search stops at the first item not less than v: inserting 3 into {2, 5} stops at 5 and
    // goes before it.
    if (it != items_.end() && *it == v) return false;
    items_.insert(it, v);
    return true;
  }
  std::size_t erase(const T& v) {
    auto it = std::lower_bound(items_.begin(), items_.end(), v);
    if (it == items_.end() || *it != v) return 0;
    items_.erase(it);
    return 1;
  }

 private:
  std::vector<T> items_;
};

}  // namespace tessera
