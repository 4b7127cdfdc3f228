#pragma once

#include <cstdint>

namespace tessera {

class NetworkBehaviour;
class NetworkReader;
class NetworkWriter;
class NetworkObjects;

// The spawned objects of the behaviour's Game (entity references resolve against them).
const NetworkObjects* NetworkObjectsOf(const NetworkBehaviour* behaviour);

// A replicated variable. It registers with its behaviour when constructed, so bits follow
// declaration order across the class hierarchy, base class first.
class SyncVarBase {
 public:
  virtual ~SyncVarBase() = default;
  SyncVarBase(const SyncVarBase&) = delete;
  SyncVarBase& operator=(const SyncVarBase&) = delete;

  int bit() const { return bit_; }
  virtual void Write(NetworkWriter& writer) const = 0;
  // Stores the received value; when it differs from the one held, runs the hook after.
  virtual void Read(NetworkReader& reader) = 0;

 protected:
  explicit SyncVarBase(NetworkBehaviour* owner);
  void MarkDirty();
  NetworkBehaviour* owner() const { return owner_; }

 private:
  NetworkBehaviour* owner_;
  int bit_;
};

}  // namespace tessera
