#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tessera {

// A party: its id, the member player ids with the master first, and what members share.
// The members array may be null on the wire, which differs from an empty one.
struct Party {
  std::int32_t partyId = 0;
  std::optional<std::vector<std::uint32_t>> members;
  bool shareExperience = false;
  bool shareGold = false;

  bool operator==(const Party&) const = default;
};

}  // namespace tessera
