/*
 * Restarts cooldowns across a list of learned skills and finds skills by name. The reset methods
 * differ only in which entries they pass to Start, and names are compared through their stable
 * hashes.
 */
#include "data/SkillCooldowns.hpp"

#include "data/ScriptableSkill.hpp"
#include "engine/StableHash.hpp"

namespace tessera {
namespace {

void Start(Skill& skill, double now) {
  // Uses Find instead of Skill::StartCooldown, which would throw for a missing template and stop
  // the loop halfway.
  if (const ScriptableSkill* data = ScriptableSkill::Find(skill.hash)) skill.cooldownEnd = now + data->cooldown;
}

}  // namespace

void SkillCooldowns::ResetCooldowns(std::span<Skill> skills, double now) {
  for (Skill& s : skills) Start(s, now);
}

void SkillCooldowns::ResetCooldownsBasics(std::span<Skill> skills, double now) {
  for (std::size_t i = 0; i < skills.size(); i += 2) Start(skills[i], now);
}

void SkillCooldowns::ResetCooldownsSpecial(std::span<Skill> skills, double now) {
  const std::int32_t special[] = {GetStableHashCode("Mage2"), GetStableHashCode("Warrior2"),
                                  GetStableHashCode("Hunter")};
  for (Skill& s : skills) {
    for (std::int32_t h : special) {
      if (s.hash == h) Start(s, now);
    }
  }
}

// Compares hashes only, so an entry is found even when its template is missing.
int SkillCooldowns::GetSkillIndexByName(std::span<const Skill> skills, std::string_view name) {
  const std::int32_t hash = GetStableHashCode(name);
  for (std::size_t i = 0; i < skills.size(); ++i) {
    if (skills[i].hash == hash) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace tessera
