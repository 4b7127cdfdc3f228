#pragma once

#include <cstdint>

namespace tessera {

// Where this client is on its road into the world. `Lobby` is kept by the game server for its
// own bookkeeping; the client never enters it.
enum class NetworkState : std::int32_t { Offline = 0, Handshake = 1, Lobby = 2, World = 3 };

}  // namespace tessera
