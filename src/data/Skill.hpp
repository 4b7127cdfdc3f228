#pragma once

#include <cstdint>
#include <string>

namespace tessera {

class ScriptableSkill;
class SkillCaster;

// A learned skill: which template (by stable name hash) and when it is ready again.
// Field order is the wire order.
struct Skill {
  std::int32_t hash = 0;      // 0 when built from no template
  double cooldownEnd = 0.0;   // network time; 0 = ready

  bool operator==(const Skill&) const = default;

  static Skill From(const ScriptableSkill& data);

  // The template; throws std::out_of_range ("There is no ScriptableSkill with hash=...") when
  // the catalogue has none. The pass-through properties fail the same way.
  const ScriptableSkill& data() const;
  const std::string& name() const;
  const std::string& image() const;
  const std::string& imageCooldown() const;
  std::uint8_t range() const;
  std::int32_t manaCosts() const;
  float cooldown() const;
  const std::string& animation() const;

  // Seconds until ready at network time `now`; ready exactly at cooldownEnd.
  float CooldownRemaining(double now) const;
  bool IsOnCooldown(double now) const { return CooldownRemaining(now) > 0.0f; }
  bool IsReady(double now) const { return !IsOnCooldown(now); }
  // Starts the template's cooldown from `now`.
  void StartCooldown(double now);

  // Not while cooling down; then the template's own check.
  bool CheckSelf(const SkillCaster& caster) const;
  bool CheckTarget(const SkillCaster& caster) const;
  bool Apply(SkillCaster& caster) const;
};

}  // namespace tessera
