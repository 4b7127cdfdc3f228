#pragma once

#include <cstdint>
#include <string_view>

#include "data/Skill.hpp"
#include "data/SkillCaster.hpp"

namespace tessera {

// What the casting rules of a player need beyond a caster: its state, class, learned skills and
// extra-spell flags, the clamping mana setter and the two cast commands. The player implements it.
class SkillUser : public SkillCaster {
 public:
  virtual std::string_view state() const = 0;
  virtual int currentClass() const = 0;
  // The extra-spell flag of a class is 1; false for an index outside 0..3.
  virtual bool HasExtraSpell(int classIndex) const = 0;

  virtual int skillCount() const = 0;
  virtual Skill skillAt(int index) const = 0;
  // Writes the entry back into the replicated list.
  virtual void SetSkill(int index, const Skill& skill) = 0;
  virtual void SetMana(std::int32_t value) = 0;

  // Client: send the commands to the server.
  virtual void SendCmdUseSkill(std::int32_t skillIndex) = 0;
  virtual void SendCmdUseSpell(std::int32_t indexOffset) = 0;
};

}  // namespace tessera
