#pragma once

#include <string>

namespace tessera {

class ContentReader;
class ScriptableSkill;

// A template's reference to a skill template, by entry name; resolved in the skill catalogue
// when used so that it never dangles across reloads.
struct SkillReference {
  std::string name;

  bool empty() const { return name.empty(); }
  const ScriptableSkill* get() const;
  // Reports a name that is set but names no skill.
  void Check(ContentReader& reader, const std::string& field) const;
};

}  // namespace tessera
