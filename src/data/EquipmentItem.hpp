#pragma once

#include <cstdint>
#include <string>

#include "data/EquipmentType.hpp"
#include "data/UsableItem.hpp"

namespace tessera {

// A piece a player wears: armour, jewels, weapons, bags. Bonuses depend on the copy's rarity
// and level.
class EquipmentItem : public UsableItem {
 public:
  std::int32_t bagSize = 0;  // a bag's capacity in slots
  EquipmentType equipmentType = EquipmentType::Equipment;
  std::string category;      // matched against the slot's requiredCategory
  std::int32_t data0 = 0;    // a weapon's fixed attack; 0 = from the level curve
  BonusType bonusType = BonusType::None;
  bool noArmor = false;
  std::int32_t regenMana = 0;
  std::int32_t regenHealth = 0;
  float critPercent = 0.0f;  // fraction: 0.05 = 5 %
  float speed = 0.0f;        // fraction
  std::int32_t damageBonus = 0;
  float skillXpBonus = 0.0f;  // fraction
  std::uint8_t eliteItem = 0; // extra levels counted for armour and attack

  void Read(ContentReader& reader) override;

  std::int32_t GetArmorBonus(std::uint8_t rarety, std::uint32_t level) const;
  std::int32_t GetAttackBonus(std::uint8_t rarety, std::uint32_t level) const;
  float GetCriticalBonus(std::uint8_t rarety, std::uint32_t level) const;
  float GetSkillXpBonus(std::uint8_t rarety, std::uint32_t level) const;
  std::int32_t GetRegenManaBonus(std::uint8_t rarety, std::uint32_t level) const;
  std::int32_t GetRegenHealthBonus(std::uint8_t rarety, std::uint32_t level) const;
  float GetSpeedBonus(std::uint8_t rarety, std::uint32_t level) const;
  std::int32_t GetDamageBonus(std::uint8_t rarety, std::uint32_t level) const;
  float GetEquipmentCategoryHeavy() const;
  static float CategoryHeavy(const std::string& category);

  std::string GetToolTip(std::uint8_t rarety, std::uint32_t level, std::uint8_t attributionClass) const;

  bool CanUse(ItemUser& player, int inventoryIndex) const override;
  bool CanEquip(ItemUser& player, int inventoryIndex, int equipmentIndex) const;
  int FindEquipableSlotFor(ItemUser& player, int inventoryIndex) const;
  void Use(ItemUser& player, int inventoryIndex) const override;

 private:
  void AppendTooltipBonuses(std::string& tip, std::uint8_t rarety, std::uint32_t level) const;
};

}  // namespace tessera
