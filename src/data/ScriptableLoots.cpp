/*
 * Loads loot tables and regroups their drops by level band. The first lookup walks all loaded
 * tables and stores the result in one shared table, which later lookups reuse until ResetBands
 * clears it.
 */
#include "data/ScriptableLoots.hpp"

#include <optional>

#include "data/ContentReader.hpp"
#include "data/ScriptableItem.hpp"
#include "data/UsableItem.hpp"

namespace tessera {
namespace {

// The optional tells a table not yet built from one that was built and came out empty, so empty
// content is not scanned again on each lookup.
std::optional<std::map<std::int32_t, std::vector<ItemDropChance>>>& BandTable() {
  static std::optional<std::map<std::int32_t, std::vector<ItemDropChance>>> table;
  return table;
}

std::map<std::int32_t, std::vector<ItemDropChance>> BuildBands() {
  std::map<std::int32_t, std::vector<ItemDropChance>> table;
  for (const ScriptableLoots* loots : ScriptableLoots::catalogue().all()) {
    for (const ItemDropChance& drop : loots->dropChances) {
      // Only usable items carry the minimum level that places them in a band.
      const auto* usable = drop.item.as<UsableItem>();
      if (usable == nullptr) continue;
      // An item with minimum level 27 lands in band 20, together with levels 20 to 29. The drop is
      // copied, and drops of one band keep the loading order.
      table[ScriptableLoots::BandOf(usable->minLevel)].push_back(drop);
    }
  }
  return table;
}

}  // namespace

void ScriptableLoots::Read(ContentReader& r) {
  r.Objects("dropChances", [&](ContentReader& e) { dropChances.push_back(ItemDropChance::Read(e)); });
}

void ScriptableLoots::Validate(ContentReader& r) const {
  for (std::size_t i = 0; i < dropChances.size(); ++i) {
    const std::string field = "dropChances[" + std::to_string(i) + "].item";
    // A missing item is reported once and skips the type check. The index in the field name points
    // to the faulty entry.
    if (dropChances[i].item.empty()) {
      r.Error(field, "missing");
      continue;
    }
    dropChances[i].item.Check<UsableItem>(r, field, "UsableItem");
  }
}

const std::map<std::int32_t, std::vector<ItemDropChance>>& ScriptableLoots::bands() {
  auto& table = BandTable();
  if (!table) table = BuildBands();
  return *table;
}

// Destroys the stored table, so pointers and references obtained earlier from GetDropForLevel or
// bands must not be used afterwards.
void ScriptableLoots::ResetBands() { BandTable().reset(); }

const std::vector<ItemDropChance>* ScriptableLoots::GetDropForLevel(std::int32_t level) {
  const auto& table = bands();
  auto it = table.find(BandOf(level));
  return it == table.end() ? nullptr : &it->second;
}

bool ScriptableLoots::HasDropForLevel(std::int32_t level) { return GetDropForLevel(level) != nullptr; }

ContentCatalogue<ScriptableLoots>& ScriptableLoots::catalogue() {
  static ContentCatalogue<ScriptableLoots> loots(
      "loot", {{"ScriptableLoots", [] { return std::make_unique<ScriptableLoots>(); }}},
      &ScriptableLoots::DuplicateNameMessage);
  return loots;
}

std::string ScriptableLoots::DuplicateNameMessage(const std::string& name) {
  return "Resources folder contains multiple ScriptableLoots with the name " + name + ".";
}

}  // namespace tessera
