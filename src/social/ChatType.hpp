#pragma once

#include <cstdint>

namespace tessera {

// Chat channels; Max is their count and is never sent.
enum class ChatType : std::int32_t {
  generalChanel = 0,
  serverChanel = 1,
  privateChanel = 2,
  guildChanel = 3,
  partyChanel = 4,
  Max = 5,
};

}  // namespace tessera
