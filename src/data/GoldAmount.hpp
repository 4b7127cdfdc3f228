#pragma once

#include <cstdint>

namespace tessera {

// A gold amount as players read it: 1 gold = 100 silver = 10000 bronze.
struct GoldAmount {
  std::int64_t gold = 0;
  std::int64_t silver = 0;
  std::int64_t bronze = 0;

  static constexpr GoldAmount Split(std::int64_t amount) {
    return {amount / 10000, (amount % 10000) / 100, amount % 100};
  }
  constexpr bool operator==(const GoldAmount&) const = default;
};

}  // namespace tessera
