/*
 * Joins a learned skill's small replicated state to its shared template. Only the hash and the
 * cooldown end are stored; other properties are looked up through data() at each call, so they
 * throw when the template is missing.
 */
#include "data/Skill.hpp"

#include "data/ScriptableSkill.hpp"
#include "data/SkillCaster.hpp"
#include "engine/StableHash.hpp"

namespace tessera {

Skill Skill::From(const ScriptableSkill& data) { return Skill{GetStableHashCode(data.name()), 0.0}; }

const ScriptableSkill& Skill::data() const { return ScriptableSkill::Get(hash); }
const std::string& Skill::name() const { return data().name(); }
const std::string& Skill::image() const { return data().image; }
const std::string& Skill::imageCooldown() const { return data().imageCooldown; }
std::uint8_t Skill::range() const { return data().range; }
std::int32_t Skill::manaCosts() const { return data().manaCosts; }
float Skill::cooldown() const { return data().cooldown; }
const std::string& Skill::animation() const { return data().animationName; }

float Skill::CooldownRemaining(double now) const {
  // Subtracts in double and narrows only the small difference: an end of 105.5 at time 103 leaves
  // 2.5 seconds.
  return now >= cooldownEnd ? 0.0f : static_cast<float>(cooldownEnd - now);
}

void Skill::StartCooldown(double now) { cooldownEnd = now + cooldown(); }

bool Skill::CheckSelf(const SkillCaster& caster) const {
  // The cooldown test needs no template, so a missing one throws here only once the skill is
  // ready.
  return IsReady(caster.networkTime()) && data().CheckSelf(caster);
}

bool Skill::CheckTarget(const SkillCaster& caster) const { return data().CheckTarget(caster); }
bool Skill::Apply(SkillCaster& caster) const { return data().Apply(caster); }

}  // namespace tessera
