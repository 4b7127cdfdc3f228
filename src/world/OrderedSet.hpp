#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_set>
#include <vector>

namespace tessera {

// A set that enumerates in insertion order. The rules that read a collected set "in
// enumeration order" (the random pick in range, for one) must see the same order on every
// run, which a plain hash set does not promise.
template <class T, class Hash = std::hash<T>>
class OrderedSet {
 public:
  // True when the value was not yet present.
  bool insert(const T& value) {
    if (!members_.insert(value).second) return false;
    order_.push_back(value);
    return true;
  }
  bool erase(const T& value) {
    if (members_.erase(value) == 0) return false;
    order_.erase(std::find(order_.begin(), order_.end(), value));
    return true;
  }
  bool contains(const T& value) const { return members_.contains(value); }
  void clear() {
    members_.clear();
    order_.clear();
  }
  std::size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  const T& operator[](std::size_t index) const { return order_[index]; }
  auto begin() const { return order_.begin(); }
  auto end() const { return order_.end(); }
  const std::vector<T>& values() const { return order_; }

 private:
  std::unordered_set<T, Hash> members_;
  std::vector<T> order_;
};

}  // namespace tessera
