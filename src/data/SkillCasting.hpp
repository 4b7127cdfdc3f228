#pragma once

#include <cstdint>

#include "data/Skill.hpp"
#include "data/SkillUser.hpp"

namespace tessera {

// Casting: the client's tests before it sends a command, the server's handling of the two
// commands, and the cast itself. A skill whose template is missing is unusable and never cast.
class SkillCasting {
 public:
  // Any entity: checks, applies, then the attack trigger and the cast sound for every client.
  // Returns whether it was applied.
  static bool CastSkill(SkillCaster& caster, const Skill& skill);

  // Server: casts the learned skill at `skillIndex`; the cooldown starts and the mana is paid
  // even when applying fails.
  static void CastSpell(SkillUser& player, int skillIndex);
  // Server handlers of CmdUseSkill and CmdUseSpell. Indexes come from the network.
  static void CmdUseSkill(SkillUser& player, std::int32_t skillIndex);
  static void CmdUseSpell(SkillUser& player, std::int32_t indexOffset);

  // Client: send the command only when the local tests pass.
  static void TryUseSkill(SkillUser& player, std::int32_t skillIndex);
  static void TryUseSpell(SkillUser& player, std::int32_t indexOffset);

  // The position of a spell slot (0..2) of the player's current class; -1 when out of range.
  static int SpellIndex(const SkillUser& player, std::int32_t indexOffset);
};

}  // namespace tessera
