#pragma once

#include <cstdint>

namespace tessera {

// One experience track: its level and the progress inside that level. Field order is the wire order.
struct Experience {
  std::uint32_t level = 0;
  std::int64_t experience = 0;

  bool operator==(const Experience&) const = default;
};

}  // namespace tessera
