#pragma once

#include <cstdint>

#include "data/Buff.hpp"
#include "data/BuffBonuses.hpp"

namespace tessera {

// The bonuses of every active buff of an entity added up, and how a total changes a stat.
// Buffs that ran out or whose template is missing count for nothing, so a stale record never
// lifts a stat nor throws.
class BuffStats {
 public:
  template <class List>
  static BuffBonuses Total(const List& buffs, double now) {
    BuffBonuses total;
    for (std::size_t i = 0; i < buffs.size(); ++i) Add(total, buffs[i], now);
    return total;
  }

  // base + flat, then raised by pct percent; never below 0.
  static std::int32_t Apply(std::int32_t base, std::int32_t flat, std::int32_t pct);
  static void Add(BuffBonuses& total, const Buff& buff, double now);
};

}  // namespace tessera
