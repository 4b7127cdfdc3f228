/*
 * Carries a cast from the client's request to its effect on the server. TryUseSkill and
 * TryUseSpell only test and send a command; the matching Cmd handlers test again and pass a list
 * index to CastSpell. That calls CastSkill for the effect, then writes the cooldown and the mana
 * back to the player. Usable has to come before any call on a Skill that reads its template, since
 * those throw when it is missing.
 */
#include "data/SkillCasting.hpp"

#include "data/EntityState.hpp"
#include "data/PlayerClass.hpp"
#include "data/SaturatingMath.hpp"
#include "data/ScriptableSkill.hpp"
#include "engine/SideGuard.hpp"

namespace tessera {
namespace {

bool Usable(const Skill& skill) { return ScriptableSkill::Find(skill.hash) != nullptr; }

bool ValidIndex(const SkillUser& player, int index) { return index >= 0 && index < player.skillCount(); }

// Slot 2 of every class is its extra spell, usable only once learned, whichever command names it.
bool Learned(const SkillUser& player, int index) {
  // With three skills per class, index 5 gives remainder 2 and quotient 1, the extra spell of
  // class 1. The index must already have passed ValidIndex.
  return index % kSkillsPerClass != 2 || player.HasExtraSpell(index / kSkillsPerClass);
}

}  // namespace

bool SkillCasting::CastSkill(SkillCaster& caster, const Skill& skill) {
  if (!Usable(skill) || !skill.CheckSelf(caster) || !skill.CheckTarget(caster)) return false;
  const ScriptableSkill& data = skill.data();
  const bool applied = data.Apply(caster);
  // Trigger and sound are sent whatever Apply returned, so a cast that fails to apply is still
  // seen and heard.
  if (!data.animationName.empty()) caster.RpcTriggerAttack(data.animationName);
  if (!data.castSound.empty()) caster.RpcTriggerSound(data.name());
  return applied;
}

void SkillCasting::CastSpell(SkillUser& player, int skillIndex) {
  if (!ValidIndex(player, skillIndex)) return;
  // This is a copy; the new cooldown reaches the player only through SetSkill below.
  Skill skill = player.skillAt(skillIndex);
  if (!Usable(skill)) return;
  const double now = player.networkTime();
  if (!skill.IsReady(now) || !skill.CheckSelf(player) || !skill.CheckTarget(player)) return;
  // Must come before the cooldown and the payment: CastSkill repeats the checks and would refuse a
  // skill already cooling down or a caster who has just paid its last mana.
  CastSkill(player, skill);
  skill.StartCooldown(now);
  player.SetSkill(skillIndex, skill);
  // Reads the mana after Apply, so a change made by the cast counts. The subtraction is 64-bit and
  // is saturated before it is narrowed.
  const std::int64_t mana = SaturatingMath::Sub(player.mana(), skill.data().getManaCost(&player));
  player.SetMana(SaturatingMath::ToInt32(mana));
}

void SkillCasting::CmdUseSkill(SkillUser& player, std::int32_t skillIndex) {
  const std::string_view state = player.state();
  if (state != EntityState::Idle && state != EntityState::Moving) return;
  if (!ValidIndex(player, skillIndex) || !Learned(player, skillIndex)) return;
  CastSpell(player, skillIndex);
}

int SkillCasting::SpellIndex(const SkillUser& player, std::int32_t indexOffset) {
  // Only the current class's own three slots: an offset beyond them would reach the skills of
  // another class, which the player is not playing.
  if (indexOffset < 0 || indexOffset >= kSkillsPerClass || !IsValidClassIndex(player.currentClass())) return -1;
  const int index = FirstSkillSlot(player.currentClass()) + indexOffset;
  return ValidIndex(player, index) ? index : -1;
}

void SkillCasting::CmdUseSpell(SkillUser& player, std::int32_t indexOffset) {
  if (indexOffset == 2 && !player.HasExtraSpell(player.currentClass())) return;
  const int index = SpellIndex(player, indexOffset);
  if (index < 0) return;
  const Skill skill = player.skillAt(index);
  if (!Usable(skill) || !skill.CheckSelf(player) || !skill.CheckTarget(player)) return;
  CastSpell(player, index);
}

void SkillCasting::TryUseSkill(SkillUser& player, std::int32_t skillIndex) {
  if (!RequireClient("System.Void Player::TryUseSkill(System.Int32)")) return;
  if (!ValidIndex(player, skillIndex)) return;
  const Skill skill = player.skillAt(skillIndex);
  if (Usable(skill) && skill.CheckSelf(player) && skill.CheckTarget(player)) player.SendCmdUseSkill(skillIndex);
}

void SkillCasting::TryUseSpell(SkillUser& player, std::int32_t indexOffset) {
  if (!RequireClient("System.Void Player::TryUseSpell(System.Int32)")) return;
  const int index = SpellIndex(player, indexOffset);
  if (index < 0) return;
  // Sends the offset, not the index, so the server resolves the slot from the class it holds for
  // the player.
  const Skill skill = player.skillAt(index);
  // The target is the server's to test: a spell may be aimed at a point.
  if (Usable(skill) && skill.CheckSelf(player)) player.SendCmdUseSpell(indexOffset);
}

}  // namespace tessera
