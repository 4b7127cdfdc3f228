#pragma once

#include <vector>

#include "data/ScriptableItemAndChance.hpp"
#include "data/UsableItem.hpp"

namespace tessera {

// Opens into at most one prize drawn from its list.
class BoxItem : public UsableItem {
 public:
  std::vector<ScriptableItemAndChance> listItemChance;

  void Read(ContentReader& reader) override;
  void Validate(ContentReader& reader) const override;
  void Use(ItemUser& player, int inventoryIndex) const override;

  // In list order: once the running sum reaches 1 every further chance is 0, and a chance that
  // would take the sum past 1 is cut to what is left.
  static void NormaliseChances(std::vector<ScriptableItemAndChance>& list);
  // The prize for a draw v in [0, 1]: entry i covers (a, a + chance] of the running sum a;
  // nullptr when v is 0 or beyond the sum.
  const ScriptableItemAndChance* PrizeFor(float v) const;
};

}  // namespace tessera
