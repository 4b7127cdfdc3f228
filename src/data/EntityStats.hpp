#pragma once

#include <cstdint>

namespace tessera {

// The stat rules every entity shares: its base values and the reference properties that
// follow from its own level and stats. The entity classes override the base values and call
// these for the derived ones.
class EntityStats {
 public:
  static constexpr std::int32_t kBaseActualClassStat = 1;
  static constexpr std::int32_t kBaseAttack = 1;
  static constexpr std::int32_t kBaseArmor = 1;
  static constexpr float kBaseCrit = 0.02f;
  static constexpr std::int32_t kBaseRegenManaBonus = 0;
  static constexpr std::int32_t kBaseRegenHealthBonus = 0;

  static std::int32_t HealthMax(std::int32_t level);
  static std::int32_t ManaMax(std::int32_t level);
  static std::int32_t ManaMaxForLevel(std::int32_t level) { return ManaMax(level); }

  static std::int32_t AttackMedium(std::int32_t level);
  static std::int32_t ArmorMedium(std::int32_t level);
  static std::int32_t DamageMedium(std::int32_t actualClassStat, std::int32_t attack, std::int32_t level);

  // A monster's critical chance; bosses hit critically two and a half times as often.
  static float MonsterCrit(bool boss);
};

}  // namespace tessera
