#pragma once

#include <cstdint>
#include <string>

namespace tessera {

// One leaderboard line.
struct ScoreLeaderBoard {
  std::uint32_t level = 0;
  std::string name;

  bool operator==(const ScoreLeaderBoard&) const = default;
};

}  // namespace tessera
