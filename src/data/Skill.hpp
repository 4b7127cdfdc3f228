#pragma once

#include <cstdint>

namespace tessera {

// A learned skill: which template (by stable name hash) and when it is ready again.
// Field order is the wire order.
struct Skill {
  std::int32_t hash = 0;      // 0 when built from no template
  double cooldownEnd = 0.0;   // network time; 0 = ready

  bool operator==(const Skill&) const = default;
};

}  // namespace tessera
