/*
 * Loads monster species, checks their references and owns the catalogue that holds them. Read
 * reports numbers outside their range and replaces them with defaults, while Validate looks up the
 * skill and drop items by name.
 */
#include "data/MonsterSpecies.hpp"

#include "data/ContentReader.hpp"
#include "data/ScriptableItem.hpp"

namespace tessera {

namespace {
// Factors beyond these would make a monster unkillable or harmless by a typo.
float factor(ContentReader& r, std::string_view field) {
  float f = r.Float(field, 1.0f);
  if (f < 0.05f || f > 100.0f) {
    r.Error(field, "must lie in [0.05, 100]");
    // Falls back to the neutral factor, not the nearest limit: 0.01 becomes 1, not 0.05.
    return 1.0f;
  }
  return f;
}
}  // namespace

void MonsterSpecies::Read(ContentReader& r) {
  skill.name = r.String("skill");
  healthFactor = factor(r, "healthFactor");
  attackFactor = factor(r, "attackFactor");
  armorFactor = factor(r, "armorFactor");
  goldFactor = factor(r, "goldFactor");
  speedValue = r.Float("speedValue", 1.0f);
  if (speedValue < 0.1f || speedValue > 20.0f) {
    r.Error("speedValue", "must lie in [0.1, 20]");
    // As with the factors, a bad value returns to the default: 50 becomes 1, not 20.
    speedValue = 1.0f;
  }
  aggroDistance = r.UInt8("aggroDistance", 1);
  followDistance = r.Float("followDistance", 5.0f);
  if (followDistance < 0.0f || followDistance > 64.0f) {
    r.Error("followDistance", "must lie in [0, 64]");
    followDistance = 5.0f;
  }
  moveProbability = r.Float("moveProbability", 0.1f);
  if (moveProbability < 0.0f || moveProbability > 1.0f) {
    r.Error("moveProbability", "must lie in [0, 1]");
    moveProbability = 0.1f;
  }
  hue = r.Int32("hue", 0);
  r.Objects("dropChances", [&](ContentReader& e) { dropChances.push_back(ItemDropChance::Read(e)); });
}

void MonsterSpecies::Validate(ContentReader& r) const {
  skill.Check(r, "skill");
  for (std::size_t i = 0; i < dropChances.size(); ++i) {
    const std::string field = "dropChances[" + std::to_string(i) + "].item";
    // Check accepts an empty name silently, so a drop without an item has to be reported here.
    if (dropChances[i].item.empty()) {
      r.Error(field, "missing");
      continue;
    }
    dropChances[i].item.Check<ScriptableItem>(r, field, "ScriptableItem");
  }
}

ContentCatalogue<MonsterSpecies>& MonsterSpecies::catalogue() {
  // Built on the first call and shared from then on; the factory creates an empty species for Read
  // to fill.
  static ContentCatalogue<MonsterSpecies> species(
      "monsters", {{"MonsterSpecies", [] { return std::make_unique<MonsterSpecies>(); }}},
      &MonsterSpecies::DuplicateNameMessage);
  return species;
}

std::string MonsterSpecies::DuplicateNameMessage(const std::string& name) {
  return "Resources folder contains multiple MonsterSpecies with the name " + name + ".";
}

}  // namespace tessera
