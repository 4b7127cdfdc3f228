#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace tessera {

// A map kept as one sorted vector of pairs: the observer tables of the server are walked every
// tick and changed seldom, so contiguous entries beat a node per entry. Iteration yields
// std::pair<Key, Value> in key order, like std::map.
template <class Key, class Value>
class FlatMap {
 public:
  using Entry = std::pair<Key, Value>;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

  const_iterator find(const Key& key) const {
    auto it = LowerBound(key);
    return it != entries_.end() && it->first == key ? it : entries_.end();
  }
  std::size_t count(const Key& key) const { return find(key) != entries_.end() ? 1 : 0; }
  // False when the key is there already (its value is left as it was).
  bool insert(const Key& key, Value value) {
    auto it = LowerBound(key);
    if (it != entries_.end() && it->first == key) return false;
    entries_.insert(it, Entry{key, std::move(value)});
    return true;
  }
  std::size_t erase(const Key& key) {
    auto it = LowerBound(key);
    if (it == entries_.end() || it->first != key) return 0;
    entries_.erase(it);
    return 1;
  }

 private:
  typename std::vector<Entry>::iterator LowerBound(const Key& key) {
    return std::lower_bound(entries_.begin(), entries_.end(), key, [](const Entry& e, const Key& k) { return e.first < k; });
  }
  const_iterator LowerBound(const Key& key) const {
    return std::lower_bound(entries_.begin(), entries_.end(), key, [](const Entry& e, const Key& k) { return e.first < k; });
  }

  std::vector<Entry> entries_;
};

}  // namespace tessera
