/*
 * Prices a purchase in one currency, tests it against a purse and totals a sale, raising negative
 * counts and gold prices to 0 before multiplying.
 */
#include "economy/ShopRules.hpp"

#include <algorithm>

#include "data/SaturatingMath.hpp"
#include "data/ScriptableItem.hpp"

namespace tessera {

ShopRules::Price ShopRules::BundlePrice(const ScriptableItem& item, std::int32_t amount) {
  const std::int64_t n = std::max<std::int64_t>(amount, 0);
  if (item.itemMallPrice >= 1) return {0, SaturatingMath::Mul(item.itemMallPrice, n)};
  return {SaturatingMath::Mul(std::max<std::int64_t>(item.buyPrice, 0), n), 0};
}

bool ShopRules::CanAfford(const Price& price, std::int64_t gold, std::int64_t gems) {
  // Without the sign checks a price of -5 gold would pass with an empty purse.
  return price.gold >= 0 && price.gems >= 0 && gold >= price.gold && gems >= price.gems;
}

std::int64_t ShopRules::SaleTotal(std::int64_t sellPrice, std::int32_t amount) {
  return SaturatingMath::Mul(std::max<std::int64_t>(sellPrice, 0), std::max<std::int64_t>(amount, 0));
}

}  // namespace tessera
