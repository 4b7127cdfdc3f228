#pragma once

#include <cstdint>
#include <string>

namespace tessera {

class ContentReader;
class ScriptableItem;

// A template's reference to another item template, by entry name. Looked up in the item
// catalogue when used, so it never dangles when the catalogue is reloaded.
struct ItemReference {
  std::string name;

  bool empty() const { return name.empty(); }
  const ScriptableItem* get() const;
  template <class K>
  const K* as() const {
    return dynamic_cast<const K*>(get());
  }

  // Reports a name that is set but names no item, or an item of the wrong kind.
  template <class K>
  void Check(ContentReader& reader, const std::string& field, const char* kindName) const {
    if (empty()) return;
    if (get() == nullptr) return ReportMissing(reader, field);
    if (as<K>() == nullptr) ReportWrongKind(reader, field, kindName);
  }

 private:
  void ReportMissing(ContentReader& reader, const std::string& field) const;
  void ReportWrongKind(ContentReader& reader, const std::string& field, const char* kindName) const;
};

}  // namespace tessera
