#pragma once

namespace tessera {

// Writers and readers of the records a player replicates and sends, for those types that
// have none registered yet (the networking layer's own registrations win when present).
class PlayerRecordTypes {
 public:
  static void RegisterMissing();
};

}  // namespace tessera
