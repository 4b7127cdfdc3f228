#pragma once

#include <cstdint>

namespace tessera {

class ScriptableItem;

// What a shop asks and pays, the same on the window and on the server. A bundle costs one
// currency: gems when the item has a gem price (itemMallPrice of 1 or more), gold otherwise;
// an item is never charged in both. Sums are 64-bit and saturate, so an absurd price is
// unaffordable rather than negative.
class ShopRules {
 public:
  struct Price {
    std::int64_t gold = 0;
    std::int64_t gems = 0;
    bool operator==(const Price&) const = default;
  };

  static Price BundlePrice(const ScriptableItem& item, std::int32_t amount);
  static bool CanAfford(const Price& price, std::int64_t gold, std::int64_t gems);
  // What selling `amount` items of `sellPrice` each pays.
  static std::int64_t SaleTotal(std::int64_t sellPrice, std::int32_t amount);
  // How far (world units) a buyer may stand from the shop's NPC.
  static constexpr float kShopReach = 4.0f;
};

}  // namespace tessera
