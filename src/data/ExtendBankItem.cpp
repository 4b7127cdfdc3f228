/*
 * Loads the common usable-item fields, then the extension value, defaulting to 0.
 */
#include "data/ExtendBankItem.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

void ExtendBankItem::Read(ContentReader& r) {
  UsableItem::Read(r);
  extendValue = r.Int32("extendValue", 0);
}

}  // namespace tessera
