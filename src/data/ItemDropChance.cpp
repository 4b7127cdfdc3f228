/*
 * Reads one loot entry and repairs out-of-range numbers after reporting them, so loading can
 * continue.
 */
#include "data/ItemDropChance.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

ItemDropChance ItemDropChance::Read(ContentReader& r) {
  ItemDropChance d;
  d.item.name = r.String("item");
  d.probabilityAuto = r.Bool("probabilityAuto", false);
  d.probability = r.Float("probability", 0.0f);
  if (d.probability < 0.0f || d.probability > 1.0f) {
    r.Error("probability", "must lie in [0, 1]");
    // Clamps to the nearer bound: 1.5 is reported and becomes 1.
    d.probability = d.probability < 0.0f ? 0.0f : 1.0f;
  }
  d.amout = r.Int32("amout", 1);
  if (d.amout < 1) {
    r.Error("amout", "must be at least 1");
    d.amout = 1;
  }
  return d;
}

}  // namespace tessera
