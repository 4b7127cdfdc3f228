/*
 * Ties an item copy to its catalogue template through a stable hash of the template's name. The
 * template is looked up afresh on each access, so a copy holds no pointer to it. Sell price is
 * stored in the copy and depends on template, level and rarity, so the setters recompute it after
 * each change.
 */
#include "data/Item.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "data/EquipmentItem.hpp"
#include "data/ScriptableItem.hpp"

namespace tessera {

// The hash must be set before the price update, which finds the template by it.
Item::Item(const ScriptableItem& data) : hash(GetStableHashCode(data.name())), level(1) { UpdateSellPrice(); }

void Item::SetLevel(std::uint32_t value) {
  level = value;
  UpdateSellPrice();
}

void Item::SetRarety(std::uint8_t value) {
  rarety = value;
  UpdateSellPrice();
}

void Item::UpdateSellPrice() {
  const ScriptableItem* t = ScriptableItem::Find(hash);
  // With no template the previous price stays; unlike data(), this does not throw.
  if (t == nullptr) return;
  // A purchasable item sells for a third whatever its level or rarity: 100 gives 33, and 2 gives 1
  // rather than 0.
  if (t->buyPrice >= 1) {
    sellPrice = std::max<std::int64_t>(1, t->buyPrice / 3);
  } else if (dynamic_cast<const EquipmentItem*>(t) != nullptr) {
    // Single precision throughout; level * 15 wraps as unsigned 32-bit first.
    const std::uint32_t base = level * 15u;
    // Each rarity step adds a tenth: level 10 with rarity 2 gives 1.2 * 150 = 180.
    const float price = (static_cast<float>(rarety) * 0.1f + 1.0f) * static_cast<float>(base);
    sellPrice = static_cast<std::int64_t>(price);  // at most 1.0255 * 2^32: fits, truncates toward zero
  }
}

const ScriptableItem& Item::data() const {
  const ScriptableItem* t = ScriptableItem::Find(hash);
  if (t == nullptr) {
    throw std::out_of_range("There is no ScriptableItem with hash=" + std::to_string(hash) +
                            ". Make sure that all ScriptableItems are in the Resources folder so they are loaded "
                            "properly.");
  }
  return *t;
}

const std::string& Item::name() const { return data().name(); }
const std::string& Item::itemName() const { return data().itemName; }
std::int32_t Item::maxStack() const { return data().maxStack; }
std::int64_t Item::buyPrice() const { return data().buyPrice; }
std::int64_t Item::itemMallPrice() const { return data().itemMallPrice; }
bool Item::sellable() const { return data().sellable; }
bool Item::tradable() const { return data().tradable; }
bool Item::destroyable() const { return data().destroyable; }
const std::string& Item::image() const { return data().image; }

Color Item::RaretyColor(std::uint8_t rarety) {
  // Rarity 0 and values above 4 share white.
  switch (rarety) {
    case 1: return raretyUncommun;
    case 2: return raretyRare;
    case 3: return raretyEpique;
    case 4: return raretyLegendary;
    default: return Color::white();
  }
}

Color Item::getRaretyColor() const { return RaretyColor(rarety); }

// Level 25 with rarity 2 costs (2 + 1) * (2 + 1) = 9.
std::int32_t Item::GetOrideconPriceCraft() const {
  // Wide product: a level near 2^32 times rarity 255 overflows 32 bits; saturate instead.
  const std::int64_t count = (static_cast<std::int64_t>(level / 10) + 1) * (static_cast<std::int64_t>(rarety) + 1);
  return static_cast<std::int32_t>(std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
}

bool Item::Equals(const Item& other) const {
  return hash == other.hash && rarety == other.rarety && level == other.level && linked == other.linked &&
         classAttribution == other.classAttribution;
}

}  // namespace tessera
