#pragma once

#include <cstdint>

namespace tessera {

// Where a player-to-player trade offer stands; one byte on the wire.
enum class TradeStatus : std::uint8_t { Free = 0, Locked = 1, Accepted = 2 };

}  // namespace tessera
