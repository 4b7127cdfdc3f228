#pragma once

#include <cstdint>
#include <string>

#include "social/GuildRank.hpp"

namespace tessera {

// One member of a guild as the guild record keeps it.
struct GuildMember {
  std::uint32_t id = 0;
  std::string name;
  std::int32_t level = 0;
  bool online = false;
  std::string lastSaveDiff;
  GuildRank rank = GuildRank::Member;

  bool operator==(const GuildMember&) const = default;
};

}  // namespace tessera
