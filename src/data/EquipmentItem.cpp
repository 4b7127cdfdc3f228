/*
 * Loads a piece of equipment from content, works out its bonuses from the copy's rarity and level,
 * and decides where a player may wear it. The template holds the base numbers, and the tooltip
 * prints what the bonus getters return. For wearing, CanUse and Use both go through
 * FindEquipableSlotFor, which asks CanEquip about each slot in turn and takes the first that fits.
 * Call CanUse before Use, because the level and bag-size rules are tested there and not in Use.
 */
#include "data/EquipmentItem.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/ContentReader.hpp"
#include "data/ItemUser.hpp"
#include "data/PlayerClass.hpp"
#include "data/ReferenceCurves.hpp"
#include "data/WeaponItem.hpp"
#include "engine/Mathf.hpp"

namespace tessera {
namespace {

// The general number format with at most 7 significant digits: 5, 6.5, 0.1234567, 1.5E+08.
std::string General7(float value) {
  char buffer[48];
  // %G drops trailing zeros, where std::to_string would print six decimals for every value.
  std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
  return buffer;
}

std::int32_t LevelAsInt(std::uint32_t level, std::uint8_t extra) {
  // Added in 64 bits, because a level near the unsigned 32-bit limit would wrap to a small one;
  // here it stops at the largest int32 instead.
  const std::uint64_t sum = static_cast<std::uint64_t>(level) + extra;
  return static_cast<std::int32_t>(std::min<std::uint64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t PlusRarety(std::int32_t value, std::uint8_t rarety) {
  // Rarity only improves a bonus the template already has: base 0 stays 0 at rarity 3, while base
  // 5 becomes 8.
  if (value <= 0) return 0;
  const std::int64_t sum = static_cast<std::int64_t>(value) + rarety;
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void EquipmentItem::Read(ContentReader& r) {
  UsableItem::Read(r);
  bagSize = r.Int32("bagSize", 0);
  // The position in the list becomes the enum value, so the names must keep the order of
  // EquipmentType. The same holds for BonusType below.
  equipmentType = static_cast<EquipmentType>(r.Enum("equipmentType", {"Equipment", "Weapon", "Bag"}, 0));
  category = r.String("category");
  data0 = r.Int32("data0", 0);
  bonusType = static_cast<BonusType>(r.Enum("bonusType", {"None", "Critical"}, 0));
  noArmor = r.Bool("noArmor", false);
  regenMana = r.Int32("regenMana", 0);
  regenHealth = r.Int32("regenHealth", 0);
  critPercent = r.Float("critPercent", 0.0f);
  speed = r.Float("speed", 0.0f);
  damageBonus = r.Int32("damageBonus", 0);
  skillXpBonus = r.Float("skillXpBonus", 0.0f);
  eliteItem = r.UInt8("eliteItem", 0);
}

// Armour weight per body part, matched by exact, case-sensitive name. Other categories, such as
// Ring, weigh 0 and so get only the minimum in GetArmorBonus.
float EquipmentItem::CategoryHeavy(const std::string& c) {
  if (c == "Chest") return 0.28f;
  if (c == "Legs" || c == "Shield") return 0.2f;
  if (c == "Head" || c == "Foot") return 0.15f;
  if (c == "Belt") return 0.12f;
  if (c == "Hand" || c == "Hand2") return 0.1f;
  return 0.0f;
}

float EquipmentItem::GetEquipmentCategoryHeavy() const { return CategoryHeavy(category); }

// Scales twice the effective level by the category weight, then adds rarity once more. A Chest at
// level 10, rarity 2, eliteItem 3: n is 30, 0.28 * 30 = 8.4 is cut to 8, and the result is 10. The
// scaled part is at least 1, so a weightless category still gives rarity + 1.
std::int32_t EquipmentItem::GetArmorBonus(std::uint8_t rarety, std::uint32_t level) const {
  if (equipmentType != EquipmentType::Equipment || noArmor) return 0;
  const std::uint32_t n = (level + rarety + eliteItem) * 2u;  // unsigned, wraps like the original
  const float x = GetEquipmentCategoryHeavy() * static_cast<float>(n);
  return rarety + std::max(1, Mathf::TruncToInt(x));
}

std::int32_t EquipmentItem::GetAttackBonus(std::uint8_t rarety, std::uint32_t level) const {
  if (equipmentType != EquipmentType::Weapon) return 0;
  // A fixed attack replaces the whole formula, so level, rarity and eliteItem have no effect on
  // it.
  if (data0 > 0) return data0;
  const std::int64_t attack =
      static_cast<std::int64_t>(ReferenceCurves::getAttackMedium(LevelAsInt(level, eliteItem))) + rarety * 2;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(attack, 1, std::numeric_limits<std::int32_t>::max()));
}

// The fraction bonuses stay in single precision like the fields they come from; the tooltip's
// "x 100" lines depend on it (0.29 speed shows as 29, a double product would give 28).
float EquipmentItem::GetCriticalBonus(std::uint8_t rarety, std::uint32_t) const {
  // Each rarity step adds one percentage point, but only to a piece with a crit of its own: 0.05
  // at rarity 2 gives 0.07, and 0 stays 0. GetSpeedBonus follows the same rule.
  return critPercent <= 0.0f ? 0.0f : static_cast<float>(rarety) * 0.01f + critPercent;
}

float EquipmentItem::GetSpeedBonus(std::uint8_t rarety, std::uint32_t) const {
  return speed <= 0.0f ? 0.0f : static_cast<float>(rarety) * 0.01f + speed;
}

float EquipmentItem::GetSkillXpBonus(std::uint8_t, std::uint32_t) const {
  return skillXpBonus > 0.0f ? skillXpBonus : 0.0f;
}

std::int32_t EquipmentItem::GetRegenManaBonus(std::uint8_t rarety, std::uint32_t) const {
  return PlusRarety(regenMana, rarety);
}

std::int32_t EquipmentItem::GetRegenHealthBonus(std::uint8_t rarety, std::uint32_t) const {
  return PlusRarety(regenHealth, rarety);
}

std::int32_t EquipmentItem::GetDamageBonus(std::uint8_t rarety, std::uint32_t) const {
  return PlusRarety(damageBonus, rarety);
}

std::string EquipmentItem::GetToolTip(std::uint8_t rarety, std::uint32_t level, std::uint8_t attributionClass) const {
  std::string tip;
  if (level >= 2) tip += "Level: " + std::to_string(level) + "\n";
  // A positive bagSize, not equipmentType, makes a piece count as a bag here and in CanUse. Its
  // tooltip ends with the capacity and lists no bonuses.
  if (bagSize >= 1) return tip + "Capacity: " + std::to_string(bagSize);
  const bool weapon = dynamic_cast<const WeaponItem*>(this) != nullptr;
  if (!weapon && category != "Shield" && category != "Necklace" && category != "Ring")
    tip += "Class: " + std::string(ClassName(attributionClass)) + "\n";
  AppendTooltipBonuses(tip, rarety, level);
  return tip;
}

void EquipmentItem::AppendTooltipBonuses(std::string& tip, std::uint8_t rarety, std::uint32_t level) const {
  if (const auto armor = GetArmorBonus(rarety, level); armor > 0) tip += "Armor: " + std::to_string(armor) + "\n";
  if (const auto attack = GetAttackBonus(rarety, level); attack > 0)
    tip += "Attack: " + std::to_string(attack) + "\n";
  if (const float crit = GetCriticalBonus(rarety, level); critPercent > 0.0f && crit > 0.0f)
    tip += "Crit: +" + General7(crit * 100.0f) + "%\n";
  if (const auto health = GetRegenHealthBonus(rarety, level); health > 0)
    tip += "Regen health: +" + std::to_string(health) + "\n";
  if (const auto mana = GetRegenManaBonus(rarety, level); mana > 0)
    tip += "Regen mana: +" + std::to_string(mana) + "\n";
  if (const float sp = GetSpeedBonus(rarety, level); speed > 0.0f && sp > 0.0f)
    tip += "Speed: +" + std::to_string(Mathf::TruncToInt(sp * 100.0f)) + "\n";
  if (const auto damage = GetDamageBonus(rarety, level); damage > 0)
    tip += "Damage: +" + std::to_string(damage) + "\n";
  if (const float xp = GetSkillXpBonus(rarety, level); xp > 0.0f) tip += "Skill: +" + General7(xp * 100.0f) + "%\n";
}

// Checks the item in the slot, not just this template, and shows the player a message of its own
// only when the level is too low.
bool EquipmentItem::CanUse(ItemUser& player, int inventoryIndex) const {
  if (!ValidIndex(player, inventoryIndex)) return false;
  const ItemSlot& slot = player.inventorySlot(inventoryIndex);
  const ScriptableItem* t = ScriptableItem::Find(slot.item.hash);
  // A failed lookup gives null, and dynamic_cast of null is null, so an unknown hash is refused
  // here too.
  if (dynamic_cast<const EquipmentItem*>(t) == nullptr) return false;
  if (static_cast<std::int64_t>(player.level()) < static_cast<std::int64_t>(slot.item.level)) {
    ShowRefusal(player, "lvl " + std::to_string(slot.item.level) + " is required");
    return false;
  }
  // A bag must enlarge the inventory: with size 20, a 20-slot bag is refused and a 24-slot bag
  // passes.
  if (bagSize > 0 && player.inventorySize() >= bagSize) return false;
  return FindEquipableSlotFor(player, inventoryIndex) != -1;
}

bool EquipmentItem::CanEquip(ItemUser& player, int inventoryIndex, int equipmentIndex) const {
  if (!ValidIndex(player, inventoryIndex) || equipmentIndex < 0 || equipmentIndex >= player.equipmentCount())
    return false;
  const EquipmentSlotInfo info = player.equipmentSlotInfo(equipmentIndex);
  const int c = player.inventorySlot(inventoryIndex).item.classAttribution;
  const bool anyClass = info.classAttribution == -1;
  // A slot tied to a class needs both the player and the item to have that class; -1 lifts both
  // conditions. A slot without a required category accepts nothing, even an item whose category is
  // empty. The base CanUse is called by its qualified name because the virtual one would come back
  // here through FindEquipableSlotFor and never end.
  return (anyClass || player.currentClass() == c) && UsableItem::CanUse(player, inventoryIndex) &&
         !info.requiredCategory.empty() && category == info.requiredCategory &&
         (anyClass || info.classAttribution == c);
}

int EquipmentItem::FindEquipableSlotFor(ItemUser& player, int inventoryIndex) const {
  for (int i = 0; i < player.equipmentCount(); ++i) {
    if (CanEquip(player, inventoryIndex, i)) return i;
  }
  return -1;
}

// Runs the base use even when no slot fits; only the swap depends on the slot. The closing loop
// appends empty slots and never removes any, so a smaller inventory size leaves the list as it is.
void EquipmentItem::Use(ItemUser& player, int inventoryIndex) const {
  if (!ValidIndex(player, inventoryIndex)) return;
  // The slot is found before the cooldown starts: the equip check includes the cooldown, so a
  // piece with a cooldown would otherwise never find a slot after its own use began it.
  const int slot = FindEquipableSlotFor(player, inventoryIndex);
  UsableItem::Use(player, inventoryIndex);
  if (slot != -1) player.SwapInventoryEquip(inventoryIndex, slot);
  // Equipping a bag grows the inventory at once.
  while (player.inventoryCount() < player.inventorySize()) player.AppendInventorySlot(ItemSlot{});
}

}  // namespace tessera
