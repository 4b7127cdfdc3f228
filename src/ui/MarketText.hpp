#pragma once

#include <cstdint>
#include <string>

namespace tessera {

// How the market windows write money: gold is amount div 10000, silver (amount mod 10000) div
// 100 and bronze amount mod 100; gems are a plain count.
class MarketText {
 public:
  struct Coins {
    std::int64_t gold = 0;
    std::int64_t silver = 0;
    std::int64_t bronze = 0;
  };
  static Coins Split(std::int64_t amount) { return {amount / 10000, (amount % 10000) / 100, amount % 100}; }
  static std::string Money(std::int64_t amount) {
    const Coins c = Split(amount);
    return std::to_string(c.gold) + "g " + std::to_string(c.silver) + "s " + std::to_string(c.bronze) + "b";
  }
  // A typed amount: digits only, else 0; capped instead of overflowing.
  static std::int64_t Parse(const std::string& text) {
    std::int64_t v = 0;
    if (text.empty()) return 0;
    for (char c : text) {
      if (c < '0' || c > '9') return 0;
      if (v > (INT64_MAX - 9) / 10) return INT64_MAX;
      v = v * 10 + (c - '0');
    }
    return v;
  }
};

}  // namespace tessera
