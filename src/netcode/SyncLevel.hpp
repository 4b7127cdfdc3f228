#pragma once

namespace tessera {

class NetworkBehaviour;

// Marks where a class level of the hierarchy begins: declare it before the class's first
// replicated variable. A change state writes one dirty mask per level that has variables.
class SyncLevel {
 public:
  explicit SyncLevel(NetworkBehaviour* owner);
  SyncLevel(const SyncLevel&) = delete;
  SyncLevel& operator=(const SyncLevel&) = delete;
};

}  // namespace tessera
