#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/ContentCatalogue.hpp"
#include "data/ScriptableObjectNonAlloc.hpp"
#include "engine/Color.hpp"

namespace tessera {

class ContentReader;

// Base of every item template: what all copies of an item share. Read-only once loaded.
class ScriptableItem : public ScriptableObjectNonAlloc {
 public:
  // The template's grade; per-copy rarity is Item::rarety.
  enum class Rarity : std::uint8_t { Basic = 0, Rare = 1, Unique = 2 };

  Rarity rarity = Rarity::Basic;
  Color color = Color::white();
  std::string itemName;
  std::int32_t maxStack = 1;
  std::int64_t buyPrice = 0;
  std::int64_t sellPrice = 0;  // never above buyPrice
  std::int64_t itemMallPrice = 0;
  bool sellable = true;
  bool tradable = true;
  bool destroyable = true;
  std::string tooltip;
  std::string image;  // icon sprite path

  // Reads the fields of the entry, base class first; subclasses call the base and add theirs.
  virtual void Read(ContentReader& reader);
  // Checks references to other catalogue entries once the catalogue is built.
  virtual void Validate(ContentReader& reader) const;

  // The catalogue, loaded from ContentRoot()/items on first use.
  static ContentCatalogue<ScriptableItem>& catalogue();
  static const std::unordered_map<std::int32_t, const ScriptableItem*>& dict() { return catalogue().dict(); }
  static const ScriptableItem* Find(std::int32_t hash) { return catalogue().Find(hash); }
  static const ScriptableItem* Find(std::string_view name) { return catalogue().Find(name); }
  static std::string DuplicateNameMessage(const std::string& name);
};

}  // namespace tessera
