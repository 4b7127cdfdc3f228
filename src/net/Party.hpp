#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessera {

// A party as every member sees it: the master's id first. A missing member array travels as
// count -1 and stays missing. Field order is the wire order.
struct Party {
  std::int32_t partyId = 0;
  std::optional<std::vector<std::uint32_t>> members;
  bool shareExperience = false;
  bool shareGold = false;

  bool Contains(std::uint32_t playerId) const {
    return members && std::find(members->begin(), members->end(), playerId) != members->end();
  }
  bool operator==(const Party&) const = default;
};

}  // namespace tessera
