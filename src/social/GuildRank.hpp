#pragma once

#include <cstdint>

namespace tessera {

// A member's standing in a guild; the numbers travel as the player's `guildRank`.
enum class GuildRank : std::uint8_t {
  Member = 0,
  Vice = 1,
  Master = 2,
};

}  // namespace tessera
