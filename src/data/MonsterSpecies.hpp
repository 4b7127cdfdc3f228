#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/ContentCatalogue.hpp"
#include "data/ItemDropChance.hpp"
#include "data/ScriptableObjectNonAlloc.hpp"
#include "data/SkillReference.hpp"

namespace tessera {

class ContentReader;

// What a kind of monster is, whatever its level: the skill it fights with, how tough and how
// hard-hitting it is next to the medium figures of its level, how it moves and what it leaves.
// The map names the species and the level of each spawn.
class MonsterSpecies : public ScriptableObjectNonAlloc {
 public:
  SkillReference skill;          // its attack; none: "MonsterBite"
  float healthFactor = 1.0f;     // on the level's maximum health
  float attackFactor = 1.0f;     // on the level's medium attack
  float armorFactor = 1.0f;      // on the level's medium armour
  float goldFactor = 1.0f;       // on the level's gold
  float speedValue = 1.0f;       // cells per second
  std::uint8_t aggroDistance = 1;
  float followDistance = 5.0f;
  float moveProbability = 0.1f;
  std::int32_t hue = 0;          // colour shift of the sprite
  std::vector<ItemDropChance> dropChances;  // its own loot, on top of the level's

  virtual ~MonsterSpecies() = default;
  virtual void Read(ContentReader& reader);
  virtual void Validate(ContentReader& reader) const;

  static ContentCatalogue<MonsterSpecies>& catalogue();
  static const MonsterSpecies* Find(std::string_view name) { return catalogue().Find(name); }
  static std::string DuplicateNameMessage(const std::string& name);
};

}  // namespace tessera
