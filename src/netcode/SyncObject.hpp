#pragma once

#include <cstdint>

namespace tessera {

class NetworkBehaviour;
class NetworkReader;
class NetworkWriter;

// A replicated collection. It registers with its behaviour when constructed; its index is its
// bit in the collection mask of a change state.
class SyncObject {
 public:
  virtual ~SyncObject() = default;
  SyncObject(const SyncObject&) = delete;
  SyncObject& operator=(const SyncObject&) = delete;

  int index() const { return index_; }
  virtual void WriteFull(NetworkWriter& writer) const = 0;
  virtual void WriteDelta(NetworkWriter& writer) const = 0;
  virtual void ReadFull(NetworkReader& reader) = 0;
  virtual void ReadDelta(NetworkReader& reader) = 0;
  // Called once the pending changes have been sent.
  virtual void ClearChanges() = 0;

 protected:
  explicit SyncObject(NetworkBehaviour* owner);
  // Changes are recorded only once the object is spawned on a server: before that, the full
  // state of the spawn carries everything.
  bool RecordsChanges() const;
  void MarkDirty();

 private:
  NetworkBehaviour* owner_;
  int index_;
};

}  // namespace tessera
