#pragma once

#include <cstddef>
#include <string>

namespace tessera {

// The server's word to everyone at once: the white soft popup on the screen of every player in
// the world, with the trumpet when it is news. Server only; on a pure client it logs the wrong
// side and sends nothing.
class SoftPopupBroadcast {
 public:
  // Returns the number of players it reached.
  static std::size_t SendSoftPopupToEveryOne(const std::string& message, bool withTrumpet);
};

}  // namespace tessera
