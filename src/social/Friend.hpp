#pragma once

#include <cstdint>
#include <string>

namespace tessera {

// One line of the friend list; `ignored` marks an ignored player rather than a friend.
struct Friend {
  std::uint32_t id = 0;
  bool online = false;
  std::string name;
  std::int32_t level = 0;
  bool ignored = false;

  bool operator==(const Friend&) const = default;
};

}  // namespace tessera
