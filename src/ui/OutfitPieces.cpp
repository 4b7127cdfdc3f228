/*
 * Decides which outfit pieces a player is offered and what a press on each one does. The lists
 * filter the item catalogue by category, by class and by being owned or priced, and the category
 * list then adds owned pieces it missed. Owning rests on a fixed set of names plus those in the
 * player's owner data, wearing on item hashes in the replicated equipment. ActionFor combines the
 * two with the price to choose the button.
 */
#include "ui/OutfitPieces.hpp"

#include <algorithm>

#include "data/PlayerClass.hpp"
#include "data/ScriptableItem.hpp"
#include "data/VisualEquipmentItem.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"

namespace tessera {

namespace {

// A negative classType marks a piece for any class.
bool fits(const VisualEquipmentItem& piece, int classIndex) {
  return piece.classType < 0 || piece.classType == classIndex;
}

// The pieces every character owns (bodies and starting outfits) and those on sale; a piece
// priced 0 that nobody owns would only clutter the list with something no one can get.
bool offered(const Player& player, const VisualEquipmentItem& piece) {
  return piece.itemMallPrice >= 1 || OutfitPieces::Owns(player, piece);
}

// Keeps the catalogue's order. Items that are not visual pieces fail the cast and are passed over
// before matches is called.
std::vector<const VisualEquipmentItem*> collect(const Player& player, int classIndex,
                                                bool (*matches)(const VisualEquipmentItem&, int)) {
  std::vector<const VisualEquipmentItem*> out;
  for (const ScriptableItem* item : ScriptableItem::catalogue().all()) {
    const auto* piece = dynamic_cast<const VisualEquipmentItem*>(item);
    if (piece != nullptr && matches(*piece, classIndex) && fits(*piece, classIndex) && offered(player, *piece)) {
      out.push_back(piece);
    }
  }
  return out;
}

}  // namespace

bool OutfitPieces::OwnedByEveryone(std::string_view name) {
  static constexpr std::string_view kEveryones[] = {"HeadBody1", "Hunter1", "Mage1", "Warrior1", "Priest1",
                                                    "HeadBody2", "Hunter2", "Mage2", "Warrior2", "Priest2"};
  return std::find(std::begin(kEveryones), std::end(kEveryones), name) != std::end(kEveryones);
}

bool OutfitPieces::TakesOff(const VisualEquipmentItem& piece) {
  return piece.category == "Hat" ||
         std::find(kWeaponCategories.begin(), kWeaponCategories.end(), piece.category) != kWeaponCategories.end();
}

bool OutfitPieces::Owns(const Player& player, const VisualEquipmentItem& piece) {
  const std::string& name = piece.name();
  if (OwnedByEveryone(name)) return true;
  // Without owner data only the pieces everyone has count as owned.
  const PlayerSyncToOwner* owner = player.syncToOwner();
  return owner != nullptr && std::find(owner->bankVisuals.begin(), owner->bankVisuals.end(), name) != owner->bankVisuals.end();
}

bool OutfitPieces::Wears(const Player& player, const VisualEquipmentItem& piece, int classIndex) {
  if (!fits(piece, classIndex)) return false;
  // Worn pieces are known by hash, so the piece is turned into an Item to get one to compare.
  const std::int32_t hash = Item(piece).hash;
  return std::any_of(player.visualEquipment.begin(), player.visualEquipment.end(),
                     [hash](const ItemVisual& v) { return v.item.hash == hash; });
}

std::vector<const VisualEquipmentItem*> OutfitPieces::ForCategory(const Player& player, std::string_view category,
                                                                  int classIndex) {
  std::vector<const VisualEquipmentItem*> out;
  for (const ScriptableItem* item : ScriptableItem::catalogue().all()) {
    const auto* piece = dynamic_cast<const VisualEquipmentItem*>(item);
    if (piece != nullptr && piece->category == category && fits(*piece, classIndex) && offered(player, *piece)) {
      out.push_back(piece);
    }
  }
  // Owned pieces the catalogue order did not bring (content may stop selling them).
  if (const PlayerSyncToOwner* owner = player.syncToOwner()) {
    for (const std::string& name : owner->bankVisuals) {
      const auto* piece = dynamic_cast<const VisualEquipmentItem*>(ScriptableItem::Find(std::string_view(name)));
      // A name that finds no visual piece gives null and is skipped like a piece of another
      // category or class.
      if (piece == nullptr || piece->category != category || !fits(*piece, classIndex)) continue;
      // Keeps a piece already listed from the catalogue from appearing twice, and likewise a name
      // that stands twice in bankVisuals.
      if (std::find(out.begin(), out.end(), piece) == out.end()) out.push_back(piece);
    }
  }
  return out;
}

std::vector<const VisualEquipmentItem*> OutfitPieces::Weapons(const Player& player, int classIndex) {
  return collect(player, classIndex, [](const VisualEquipmentItem& piece, int cls) {
    return piece.category == WeaponCategory(cls);
  });
}

const VisualEquipmentItem* OutfitPieces::WornWeapon(const Player& player, int classIndex) {
  const VisualEquipmentItem* worn = nullptr;
  for (const ItemVisual& v : player.visualEquipment) {
    const auto* piece = dynamic_cast<const VisualEquipmentItem*>(ScriptableItem::Find(v.item.hash));
    // An exact match: unlike in the lists, a piece for any class does not count as the class's
    // weapon.
    if (piece == nullptr || piece->classType != classIndex) continue;
    // Every class's weapon counts, the Priest's mace as well as the bow, sword and wand.
    if (std::find(kWeaponCategories.begin(), kWeaponCategories.end(), piece->category) != kWeaponCategories.end()) {
      // The loop goes on, so the last match wins.
      worn = piece;
    }
  }
  return worn;
}

OutfitPieces::Action OutfitPieces::ActionFor(const Player& player, const VisualEquipmentItem& piece, int classIndex) {
  // Worn comes before owned, or a hat both owned and worn would offer Equip instead of TakeOff. A
  // piece neither worn nor owned gives Buy at price 50 and NotSold at price 0.
  if (Wears(player, piece, classIndex)) return TakesOff(piece) ? Action::TakeOff : Action::Worn;
  if (Owns(player, piece)) return Action::Equip;
  return piece.itemMallPrice >= 1 ? Action::Buy : Action::NotSold;
}

bool OutfitPieces::Affordable(const Player& player, const VisualEquipmentItem& piece) {
  // The first test keeps a piece priced 0 from counting as affordable, which the coins test alone
  // would allow even with 0 coins.
  return piece.itemMallPrice >= 1 && player.coins.get() >= piece.itemMallPrice;
}

}  // namespace tessera
