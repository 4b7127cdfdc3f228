/*
 * Loads a summoning item: the shared usable-item fields first, then its object template name and
 * consume flag.
 */
#include "data/SummonObjectItem.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

void SummonObjectItem::Read(ContentReader& r) {
  UsableItem::Read(r);
  gobToSpawn = r.String("gobToSpawn");
  consumeObject = r.Bool("consumeObject", false);
}

}  // namespace tessera
