/*
 * Resolves an item name through the catalogue and words the errors that Check reports.
 */
#include "data/ItemReference.hpp"

#include "data/ContentReader.hpp"
#include "data/ScriptableItem.hpp"

namespace tessera {

// An unset name yields null without a lookup, which as() passes on as null.
const ScriptableItem* ItemReference::get() const { return empty() ? nullptr : ScriptableItem::Find(name); }

void ItemReference::ReportMissing(ContentReader& reader, const std::string& field) const {
  reader.Error(field, "no item named '" + name + "'");
}

void ItemReference::ReportWrongKind(ContentReader& reader, const std::string& field, const char* kindName) const {
  reader.Error(field, "item '" + name + "' is not of kind " + kindName);
}

}  // namespace tessera
