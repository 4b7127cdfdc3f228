/*
 * Keeps a map in step between a server and its clients by sending either the whole content or the
 * queued edits. An edit changes items_ first and then goes through Record, which queues it and
 * marks the collection dirty when recording is on; WriteDelta sends the queue until ClearChanges
 * empties it. On the other side ReadFull replaces the map without callbacks, while ReadDelta
 * replays operations through Apply, which runs them. changesAhead_ joins the two paths, so that an
 * edit already in a full state is not applied again.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"
#include "netcode/SyncObject.hpp"

namespace tessera {

// The value travels as one byte, and ReadOperation refuses anything above Set, so Set must stay
// the highest.
enum class SyncDictionaryOperation : std::uint8_t { Add = 0, Clear = 1, Remove = 2, Set = 3 };

// A replicated dictionary, in key order. Every operation but Clear carries the key and then a
// value on the wire; Remove carries the removed value.
template <class K, class V>
class SyncDictionary : public SyncObject {
 public:
  using Operation = SyncDictionaryOperation;
  using Callback = std::function<void(Operation op, const K& key, const V& value)>;

  explicit SyncDictionary(NetworkBehaviour* owner) : SyncObject(owner) {}

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  bool contains(const K& key) const { return items_.count(key) != 0; }
  const V* find(const K& key) const {
    auto it = items_.find(key);
    return it == items_.end() ? nullptr : &it->second;
  }
  const std::map<K, V>& items() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // Add of a key already present sets it.
  void Add(const K& key, V value) {
    // Looked up before the write, since afterwards the key is present in both cases.
    bool existed = contains(key);
    items_[key] = std::move(value);
    Record(existed ? Operation::Set : Operation::Add, key, items_[key]);
  }
  void Set(const K& key, V value) { Add(key, std::move(value)); }
  bool Remove(const K& key) {
    auto it = items_.find(key);
    if (it == items_.end()) return false;
    // Taken out before the erase, because the queued operation carries the removed value.
    V old = std::move(it->second);
    items_.erase(it);
    Record(Operation::Remove, key, old);
    return true;
  }
  void Clear() {
    items_.clear();
    Record(Operation::Clear, K{}, V{});
  }

  Callback callback;
  std::function<void(const K& key)> onAdd;
  std::function<void(const K& key, const V& oldValue)> onSet;
  std::function<void(const K& key, const V& oldValue)> onRemove;
  std::function<void()> onClear;

  std::size_t pendingChanges() const { return changes_.size(); }

  void WriteFull(NetworkWriter& w) const override {
    w.WriteUInt(static_cast<std::uint32_t>(items_.size()));
    for (const auto& [key, value] : items_) {
      w.Write(key);
      w.Write(value);
    }
    // Pending edits are already in the entries above but are still queued for a delta, so their
    // number tells the receiver how many operations to skip: 2 pending adds are written here as 2.
    w.WriteUInt(static_cast<std::uint32_t>(changes_.size()));
  }
  void WriteDelta(NetworkWriter& w) const override {
    w.WriteUInt(static_cast<std::uint32_t>(changes_.size()));
    for (const Change& c : changes_) {
      w.WriteByte(static_cast<std::uint8_t>(c.op));
      if (c.op == Operation::Clear) continue;
      w.Write(c.key);
      w.Write(c.value);
    }
  }
  void ReadFull(NetworkReader& r) override {
    std::uint32_t count = r.ReadUInt();
    // Stops a count larger than the bytes left, such as 1000 with 40 remaining, before any entry
    // is read.
    if (count > r.remaining()) throw NetworkError("Received dictionary that is too large: " + std::to_string(count));
    std::map<K, V> items;
    for (std::uint32_t i = 0; i < count; ++i) {
      K key = r.Read<K>();
      items[key] = r.Read<V>();
    }
    items_ = std::move(items);
    changesAhead_ = r.ReadUInt();
  }
  void ReadDelta(NetworkReader& r) override {
    std::uint32_t count = r.ReadUInt();
    for (std::uint32_t i = 0; i < count; ++i) ReadOperation(r);
  }
  void ClearChanges() override { changes_.clear(); }

 private:
  struct Change {
    Operation op;
    K key;
    V value;
  };

  void Record(Operation op, const K& key, const V& value) {
    if (!RecordsChanges()) return;
    changes_.push_back({op, key, value});
    MarkDirty();
  }

  void ReadOperation(NetworkReader& r) {
    auto op = static_cast<Operation>(r.ReadByte());
    if (op > Operation::Set) throw NetworkError("Received unknown dictionary operation " + std::to_string(static_cast<int>(op)));
    K key{};
    V value{};
    if (op != Operation::Clear) {
      key = r.Read<K>();
      value = r.Read<V>();
    }
    // Skipped only after the key and value are read, so the reader stands at the next operation.
    // The count may span deltas: 3 ahead and a delta of 2 leaves 1.
    if (changesAhead_ > 0) {
      --changesAhead_;
      return;
    }
    Apply(op, key, std::move(value));
  }

  void Apply(Operation op, const K& key, V value) {
    switch (op) {
      case Operation::Add:
      case Operation::Set: {
        // The local map decides between onAdd and onSet, whatever the received op says; callback
        // still gets that op.
        auto it = items_.find(key);
        if (it == items_.end()) {
          items_.emplace(key, std::move(value));
          if (onAdd) onAdd(key);
        } else {
          V old = std::exchange(it->second, std::move(value));
          if (onSet) onSet(key, old);
        }
        if (callback) callback(op, key, items_[key]);
        break;
      }
      case Operation::Remove: {
        auto it = items_.find(key);
        // Removing an absent key runs no callback.
        if (it == items_.end()) break;
        V old = std::move(it->second);
        items_.erase(it);
        if (onRemove) onRemove(key, old);
        if (callback) callback(op, key, old);
        break;
      }
      case Operation::Clear:
        items_.clear();
        if (onClear) onClear();
        if (callback) callback(op, K{}, V{});
        break;
    }
  }

  std::map<K, V> items_;
  std::vector<Change> changes_;
  std::uint32_t changesAhead_ = 0;
};

}  // namespace tessera
