/*
 * Replicates a vector as a full copy or as an ordered run of edits. Each public edit changes
 * items_ and then calls Record, which copies what the receiver needs into changes_ and marks the
 * collection dirty when recording is on; WriteDelta sends that queue until ClearChanges empties
 * it. ReadFull swaps in new content without callbacks, and ReadDelta takes operations through
 * ReadOperation, Apply and Notify. Indexes refer to the list as it stood at each edit, so
 * operations must be replayed in order and none applied twice, which changesAhead_ prevents after
 * a full state.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"
#include "netcode/SyncObject.hpp"

namespace tessera {

enum class SyncListOperation : std::uint8_t { Add = 0, Clear = 1, Insert = 2, RemoveAt = 3, Set = 4 };

// A replicated list. The server edits it and each edit is queued as an operation; the client
// applies received operations and runs the callbacks after each one.
template <class T>
class SyncList : public SyncObject {
  static_assert(!std::is_pointer_v<T>, "a list holds values; keep net ids for entity references");

 public:
  using Operation = SyncListOperation;
  // Every operation; for Add and Insert the old item is a default value, for RemoveAt the new.
  using Callback = std::function<void(Operation op, std::size_t index, const T& oldItem, const T& newItem)>;

  explicit SyncList(NetworkBehaviour* owner) : SyncObject(owner) {}

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  // Unchecked, unlike at(), which throws std::out_of_range: i must be below size().
  const T& operator[](std::size_t i) const { return items_[i]; }
  const T& at(std::size_t i) const { return items_.at(i); }
  const std::vector<T>& items() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  void Add(T item) {
    items_.push_back(std::move(item));
    Record(Operation::Add, items_.size() - 1);
  }
  bool Insert(std::size_t index, T item) {
    // An index equal to size() is allowed and appends; with 3 items, 0 to 3 pass here while
    // RemoveAt and Set take 0 to 2.
    if (index > items_.size()) return false;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    Record(Operation::Insert, index);
    return true;
  }
  bool RemoveAt(std::size_t index) {
    if (index >= items_.size()) return false;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    Record(Operation::RemoveAt, index);
    return true;
  }
  bool Set(std::size_t index, T item) {
    if (index >= items_.size()) return false;
    items_[index] = std::move(item);
    Record(Operation::Set, index);
    return true;
  }
  void Clear() {
    items_.clear();
    Record(Operation::Clear, 0);
  }

  Callback callback;
  std::function<void(std::size_t index)> onAdd;
  std::function<void(std::size_t index)> onInsert;
  std::function<void(std::size_t index, const T& oldItem)> onSet;
  std::function<void(std::size_t index, const T& oldItem)> onRemove;
  std::function<void()> onClear;

  std::size_t pendingChanges() const { return changes_.size(); }

  void WriteFull(NetworkWriter& w) const override {
    w.WriteUInt(static_cast<std::uint32_t>(items_.size()));
    w.WriteElements(std::span<const T>(items_));
    // The receiver skips this many of the operations that follow: they are already in here.
    w.WriteUInt(static_cast<std::uint32_t>(changes_.size()));
  }
  void WriteDelta(NetworkWriter& w) const override {
    w.WriteUInt(static_cast<std::uint32_t>(changes_.size()));
    for (const Change& c : changes_) {
      w.WriteByte(static_cast<std::uint8_t>(c.op));
      // Add and Clear need no index: the receiver appends for one and empties the list for the
      // other.
      if (c.op == Operation::Insert || c.op == Operation::RemoveAt || c.op == Operation::Set) w.WriteUInt(c.index);
      if (c.op == Operation::Add || c.op == Operation::Insert || c.op == Operation::Set) w.Write(c.item);
    }
  }
  void ReadFull(NetworkReader& r) override {
    std::uint32_t count = r.ReadUInt();
    // Refuses a count above the number of bytes left, for example 500 with 20 remaining, before
    // any item is read.
    if (count > r.remaining()) throw NetworkError("Received list that is too large: " + std::to_string(count));
    // Read aside so a failure leaves the list as it was; the two vectors trade places, so a
    // list read in full again and again reuses both allocations.
    spare_.clear();
    r.ReadElementsInto(spare_, count);
    std::uint32_t ahead = r.ReadUInt();
    items_.swap(spare_);
    spare_.clear();
    changesAhead_ = ahead;
  }
  void ReadDelta(NetworkReader& r) override {
    std::uint32_t count = r.ReadUInt();
    for (std::uint32_t i = 0; i < count; ++i) ReadOperation(r);
  }
  void ClearChanges() override { changes_.clear(); }

 private:
  struct Change {
    Operation op;
    std::uint32_t index;
    T item;
  };

  void Record(Operation op, std::size_t index) {
    if (!RecordsChanges()) return;
    // Runs after the edit, so only these three have an element at index; removing index 2 of 3
    // leaves nothing there to read. The copy fixes the value as of this edit, even if a later Set
    // changes it before the queue is sent.
    T item = (op == Operation::Add || op == Operation::Insert || op == Operation::Set) ? items_[index] : T{};
    changes_.push_back({op, static_cast<std::uint32_t>(index), std::move(item)});
    MarkDirty();
  }

  // Reads one operation in full, then applies it unless the last full state already held it.
  void ReadOperation(NetworkReader& r) {
    auto op = static_cast<Operation>(r.ReadByte());
    std::uint32_t index = 0;
    T item{};
    switch (op) {
      case Operation::Add: item = r.Read<T>(); break;
      case Operation::Clear: break;
      case Operation::Insert:
      case Operation::Set: index = r.ReadUInt(); item = r.Read<T>(); break;
      case Operation::RemoveAt: index = r.ReadUInt(); break;
      default: throw NetworkError("Received unknown list operation " + std::to_string(static_cast<int>(op)));
    }
    // The operation has been read in full by now, so skipping it leaves the reader at the next
    // one. With 2 ahead, a delta of 3 applies only its last.
    if (changesAhead_ > 0) {
      --changesAhead_;
      return;
    }
    Apply(op, index, std::move(item));
  }

  // Each received index is checked against the current size before the list changes, so a bad one
  // throws with the list as the earlier operations left it. Old items are moved out first because
  // the callbacks need them after the change.
  void Apply(Operation op, std::uint32_t index, T item) {
    T none{};
    switch (op) {
      case Operation::Add:
        items_.push_back(std::move(item));
        Notify(op, items_.size() - 1, none, items_.back());
        break;
      case Operation::Clear:
        items_.clear();
        Notify(op, 0, none, none);
        break;
      case Operation::Insert:
        if (index > items_.size()) throw NetworkError("Received list insert beyond the end: " + std::to_string(index));
        items_.insert(items_.begin() + index, std::move(item));
        Notify(op, index, none, items_[index]);
        break;
      case Operation::RemoveAt: {
        if (index >= items_.size()) throw NetworkError("Received list removal beyond the end: " + std::to_string(index));
        T old = std::move(items_[index]);
        items_.erase(items_.begin() + index);
        Notify(op, index, old, none);
        break;
      }
      case Operation::Set: {
        if (index >= items_.size()) throw NetworkError("Received list set beyond the end: " + std::to_string(index));
        T old = std::exchange(items_[index], std::move(item));
        Notify(op, index, old, items_[index]);
        break;
      }
    }
  }

  // The callback for the one operation runs before the general one, and both are called with the
  // list already updated.
  void Notify(Operation op, std::size_t index, const T& oldItem, const T& newItem) {
    switch (op) {
      case Operation::Add: if (onAdd) onAdd(index); break;
      case Operation::Insert: if (onInsert) onInsert(index); break;
      case Operation::Set: if (onSet) onSet(index, oldItem); break;
      case Operation::RemoveAt: if (onRemove) onRemove(index, oldItem); break;
      case Operation::Clear: if (onClear) onClear(); break;
    }
    if (callback) callback(op, index, oldItem, newItem);
  }

  std::vector<T> items_;
  // Scratch for ReadFull, kept between calls for its capacity.
  std::vector<T> spare_;
  std::vector<Change> changes_;
  // Operations still to be skipped; the count carries over from one delta to the next.
  std::uint32_t changesAhead_ = 0;
};

}  // namespace tessera
