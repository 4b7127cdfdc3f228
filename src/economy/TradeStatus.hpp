/*
 * Stages of a trade offer, which is editable only while Free.
 */
#pragma once

#include <cstdint>

namespace tessera {

enum class TradeStatus : std::uint8_t { Free = 0, Locked = 1, Accepted = 2 };

}  // namespace tessera
