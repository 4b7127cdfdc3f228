/*
 * Resolves a skill name at each use; an empty name means no skill and is not reported as an error.
 */
#include "data/SkillReference.hpp"

#include "data/ContentReader.hpp"
#include "data/ScriptableSkill.hpp"

namespace tessera {

const ScriptableSkill* SkillReference::get() const { return empty() ? nullptr : ScriptableSkill::Find(name); }

void SkillReference::Check(ContentReader& reader, const std::string& field) const {
  if (!empty() && get() == nullptr) reader.Error(field, "no skill named '" + name + "'");
}

}  // namespace tessera
