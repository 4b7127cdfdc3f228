#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/ContentCatalogue.hpp"
#include "data/ItemDropChance.hpp"
#include "data/ScriptableObjectNonAlloc.hpp"

namespace tessera {

// A loot table; its entries are sorted into level bands of ten by their item's minimum level.
class ScriptableLoots : public ScriptableObjectNonAlloc {
 public:
  std::vector<ItemDropChance> dropChances;

  virtual ~ScriptableLoots() = default;
  virtual void Read(ContentReader& reader);
  virtual void Validate(ContentReader& reader) const;

  // The entries of the band (level / 10) * 10, or none when the band has no entries.
  static const std::vector<ItemDropChance>* GetDropForLevel(std::int32_t level);
  static bool HasDropForLevel(std::int32_t level);
  static std::int32_t BandOf(std::int32_t level) { return level / 10 * 10; }
  // The whole band table, built on first use from every table in loading order.
  static const std::map<std::int32_t, std::vector<ItemDropChance>>& bands();
  // Rebuilds the bands on the next access (after the catalogues were pointed elsewhere).
  static void ResetBands();

  static ContentCatalogue<ScriptableLoots>& catalogue();
  static std::string DuplicateNameMessage(const std::string& name);
};

}  // namespace tessera
