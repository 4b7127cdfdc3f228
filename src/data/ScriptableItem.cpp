/*
 * Reads the fields shared by all item templates and holds the catalogue of item classes. The
 * catalogue pairs a type name with a function that creates that class, so an entry can become the
 * right subclass while the rest of the program handles it as a ScriptableItem. Bad values are
 * reported through the reader and replaced, so reading goes on with a usable template.
 */
#include "data/ScriptableItem.hpp"

#include <algorithm>

#include "data/ContentReader.hpp"
#include "data/AmmoItem.hpp"
#include "data/BoxItem.hpp"
#include "data/EquipmentItem.hpp"
#include "data/ExtendBankItem.hpp"
#include "data/LaunchSpellItem.hpp"
#include "data/LearnSpell.hpp"
#include "data/LearnTitleItem.hpp"
#include "data/LearnVisualItem.hpp"
#include "data/MoneyItem.hpp"
#include "data/MonsterScrollItem.hpp"
#include "data/PetItem.hpp"
#include "data/PotionItem.hpp"
#include "data/PotionStamina.hpp"
#include "data/PotionXpItem.hpp"
#include "data/ScrollItem.hpp"
#include "data/SummonObjectItem.hpp"
#include "data/UsableItem.hpp"
#include "data/VisualEquipmentItem.hpp"
#include "data/WarpItem.hpp"
#include "data/WeaponItem.hpp"

namespace tessera {

void ScriptableItem::Read(ContentReader& r) {
  // The names stand in the order of the Rarity values, because the result is cast straight to the
  // enum. A new grade needs the same position in both.
  rarity = static_cast<Rarity>(r.Enum("rarity", {"Basic", "Rare", "Unique"}, 0));
  color = r.Colour("color", Color::white());
  // The entry's name is the fallback, so it has to be set before Read is called.
  itemName = r.String("itemName", name());
  maxStack = r.Int32("maxStack", 1);
  if (maxStack < 1) {
    r.Error("maxStack", "must be at least 1");
    maxStack = 1;
  }
  // Both prices must be read before the clamp below. A buyPrice of 100 with a sellPrice of 150
  // ends at 100, and a sellPrice of 50 with no buyPrice ends at 0.
  buyPrice = r.Int64("buyPrice", 0);
  sellPrice = r.Int64("sellPrice", 0);
  itemMallPrice = r.Int64("itemMallPrice", 0);
  // The template's own sell price never exceeds what a shop asks for the item.
  sellPrice = std::min(sellPrice, buyPrice);
  sellable = r.Bool("sellable", true);
  tradable = r.Bool("tradable", true);
  destroyable = r.Bool("destroyable", true);
  tooltip = r.String("tooltip");
  image = r.String("image");
}

// The base fields name no other catalogue entry, so there is nothing to check here.
void ScriptableItem::Validate(ContentReader&) const {}

namespace {
// Gives each class a plain function with the same return type, which lets them share one table.
template <class K>
std::unique_ptr<ScriptableItem> Make() {
  return std::make_unique<K>();
}
}  // namespace

ContentCatalogue<ScriptableItem>& ScriptableItem::catalogue() {
  // Built once, on the first call. A new item class needs a row here as well as its header above;
  // the name in the row is the one content uses for the type.
  static ContentCatalogue<ScriptableItem> items("items", {
      {"ScriptableItem", Make<ScriptableItem>},
      {"UsableItem", Make<UsableItem>},
      {"EquipmentItem", Make<EquipmentItem>},
      {"WeaponItem", Make<WeaponItem>},
      {"PetItem", Make<PetItem>},
      {"AmmoItem", Make<AmmoItem>},
      {"PotionItem", Make<PotionItem>},
      {"PotionStamina", Make<PotionStamina>},
      {"BoxItem", Make<BoxItem>},
      {"LearnSpell", Make<LearnSpell>},
      {"MonsterScrollItem", Make<MonsterScrollItem>},
      {"WarpItem", Make<WarpItem>},
      {"MoneyItem", Make<MoneyItem>},
      {"ExtendBankItem", Make<ExtendBankItem>},
      {"LaunchSpellItem", Make<LaunchSpellItem>},
      {"LearnTitleItem", Make<LearnTitleItem>},
      {"LearnVisualItem", Make<LearnVisualItem>},
      {"PotionXpItem", Make<PotionXpItem>},
      {"ScrollItem", Make<ScrollItem>},
      {"SummonObjectItem", Make<SummonObjectItem>},
      {"VisualEquipmentItem", Make<VisualEquipmentItem>},
  }, &ScriptableItem::DuplicateNameMessage);
  return items;
}

std::string ScriptableItem::DuplicateNameMessage(const std::string& name) {
  return "Resources folder contains multiple ScriptableItems with the name " + name +
         ". If you are using subfolders like 'Warrior/Ring' and 'Archer/Ring', then rename them to "
         "'Warrior/(Warrior)Ring' and 'Archer/(Archer)Ring' instead.";
}

}  // namespace tessera
