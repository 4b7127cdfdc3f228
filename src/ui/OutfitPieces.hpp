#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

class Player;
class VisualEquipmentItem;

// What the outfit windows list and offer: the pieces of a category for a class, what a press on
// each does, and the pages of ten. Pure reads of the catalogue and of the replicated player.
class OutfitPieces {
 public:
  static constexpr int kPerPage = 10;

  // What an entry's button does. `NotSold`: neither owned nor on sale (priced 0), so it can only
  // be learned; `Worn`: the worn body or armour, which is changed by choosing another.
  enum class Action : std::uint8_t { Equip, Buy, TakeOff, Worn, NotSold };

  // The catalogue's pieces of `category` for the class (its own or any class), then the owned
  // pieces of that category and class not listed yet.
  static std::vector<const VisualEquipmentItem*> ForCategory(const Player& player, std::string_view category,
                                                             int classIndex);
  // The class's weapon looks ("Sword", "Bow", "Wand" or "Mace").
  static std::vector<const VisualEquipmentItem*> Weapons(const Player& player, int classIndex);

  // The bodies and starting outfits belong to everyone: the gender buttons only wear them.
  static bool OwnedByEveryone(std::string_view name);
  // Weapon looks and hats come off again; a body or an armour is changed for another.
  static bool TakesOff(const VisualEquipmentItem& piece);
  static bool Owns(const Player& player, const VisualEquipmentItem& piece);
  static bool Wears(const Player& player, const VisualEquipmentItem& piece, int classIndex);
  // The worn weapon look of the class, or none.
  static const VisualEquipmentItem* WornWeapon(const Player& player, int classIndex);
  static Action ActionFor(const Player& player, const VisualEquipmentItem& piece, int classIndex);
  // A purchase needs a price of 1 or more and the gems to pay it.
  static bool Affordable(const Player& player, const VisualEquipmentItem& piece);

  // Pages of ten: at least one, so an empty list still shows page 1 of 1.
  static int Pages(int count) { return count <= 0 ? 1 : (count + kPerPage - 1) / kPerPage; }
  static int ClampPage(int page, int count) { return page < 0 ? 0 : page >= Pages(count) ? Pages(count) - 1 : page; }
};

}  // namespace tessera
