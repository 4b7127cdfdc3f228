/*
 * Works out a player's stats from experience tracks and worn equipment, keeping no state between
 * calls. Each bonus sum goes through the slots, resolves a slot to its equipment template and asks
 * that template for the bonus at the copy's own rarity and level. Whole-number bonuses are added
 * in 64 bits and clamped at the end, while the critical and skill-experience bonuses are summed as
 * floats. The methods differ mainly in which pieces they let count.
 */
#include "data/PlayerStats.hpp"

#include <cmath>
#include <string_view>

#include "data/EquipmentItem.hpp"
#include "data/ExperienceRules.hpp"
#include "data/PlayerClass.hpp"
#include "data/SaturatingMath.hpp"
#include "data/ScriptableItem.hpp"

namespace tessera {
namespace {

// The amount is tested before the lookup, so an item hash left in an emptied slot gives no bonus.
// An unknown hash and a template of another kind both end as null, because dynamic_cast passes
// null through.
const EquipmentItem* Worn(const ItemSlot& slot) {
  if (slot.amount <= 0) return nullptr;
  return dynamic_cast<const EquipmentItem*>(ScriptableItem::Find(slot.item.hash));
}

// Adds up an int bonus over the worn pieces that `counts` accepts, saturating.
template <class Counts, class Bonus>
std::int32_t SumInt(std::span<const ItemSlot> equipment, Counts counts, Bonus bonus) {
  // The total may leave the 32-bit range midway and come back: 2,000,000,000 twice and then
  // -1,900,000,000 gives 2,100,000,000. Clamping after each piece would lose that.
  std::int64_t total = 0;
  for (const ItemSlot& slot : equipment) {
    const EquipmentItem* piece = Worn(slot);
    if (piece == nullptr || !counts(*piece, slot.item)) continue;
    total = SaturatingMath::Add(total, bonus(*piece, slot.item));
  }
  return SaturatingMath::ToInt32(total);
}

template <class Bonus>
std::int32_t SumAll(std::span<const ItemSlot> equipment, Bonus bonus) {
  return SumInt(equipment, [](const EquipmentItem&, const Item&) { return true; }, bonus);
}

}  // namespace

std::int32_t PlayerStats::ActualClassStat(int currentClass, std::span<const Experience> tracks) {
  const auto track = ExperienceRules::ClassTrack(currentClass);
  if (!track) return 0;
  return SaturatingMath::ToInt32(ExperienceRules::Track(tracks, *track).level);
}

// The filter looks at the template's category, not at the class the copy is attributed to, which
// is what Armor tests. An index outside 0 to 3 has no weapon category and gives 0.
std::int32_t PlayerStats::Attack(int currentClass, std::span<const ItemSlot> equipment) {
  const std::string_view weapon = WeaponCategory(currentClass);
  if (weapon.empty()) return 0;
  return SumInt(
      equipment, [&](const EquipmentItem& piece, const Item&) { return piece.category == weapon; },
      [](const EquipmentItem& piece, const Item& copy) { return piece.GetAttackBonus(copy.rarety, copy.level); });
}

// With a Defense level of 12 and matching pieces worth 30 the result is 42. The worn part is
// already clamped by SumInt, and the sum with the level is clamped once more.
std::int32_t PlayerStats::Armor(int currentClass, std::span<const Experience> tracks,
                                std::span<const ItemSlot> equipment) {
  const std::int64_t defense = ExperienceRules::Track(tracks, ExperienceType::Defense).level;
  const std::int32_t worn = SumInt(
      equipment, [&](const EquipmentItem&, const Item& copy) { return copy.classAttribution == currentClass; },
      [](const EquipmentItem& piece, const Item& copy) { return piece.GetArmorBonus(copy.rarety, copy.level); });
  return SaturatingMath::ToInt32(SaturatingMath::Add(defense, worn));
}

// Pieces count whatever the current class, and no upper limit is applied here: bonuses of 0.02 and
// 0.05 on the base 0.03 give about 0.10.
float PlayerStats::Crit(std::span<const ItemSlot> equipment) {
  float total = kBaseCrit;
  for (const ItemSlot& slot : equipment) {
    if (const EquipmentItem* piece = Worn(slot)) total += piece->GetCriticalBonus(slot.item.rarety, slot.item.level);
  }
  return total;
}

std::int32_t PlayerStats::RegenManaBonus(std::span<const ItemSlot> equipment) {
  return SumAll(equipment, [](const EquipmentItem& p, const Item& c) { return p.GetRegenManaBonus(c.rarety, c.level); });
}

std::int32_t PlayerStats::RegenHealthBonus(std::span<const ItemSlot> equipment) {
  return SumAll(equipment,
                [](const EquipmentItem& p, const Item& c) { return p.GetRegenHealthBonus(c.rarety, c.level); });
}

std::int32_t PlayerStats::GetDamageBonus(std::span<const ItemSlot> equipment) {
  return SumAll(equipment, [](const EquipmentItem& p, const Item& c) { return p.GetDamageBonus(c.rarety, c.level); });
}

std::int32_t PlayerStats::SkillXpBonus(int currentClass, std::span<const ItemSlot> equipment) {
  // Class 3 has no weapon of its own for this bonus.
  if (currentClass < 0 || currentClass > 2) return 0;
  const std::string_view weapon = WeaponCategory(currentClass);
  float total = 0.0f;
  for (const ItemSlot& slot : equipment) {
    const EquipmentItem* piece = Worn(slot);
    if (piece != nullptr && piece->category == weapon) total += piece->GetSkillXpBonus(slot.item.rarety, slot.item.level);
  }
  // Truncation comes after the sum, so two pieces of 0.6 give 1; truncating each piece first would
  // give 0.
  return static_cast<std::int32_t>(std::trunc(total));
}

}  // namespace tessera
