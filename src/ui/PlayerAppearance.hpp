#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.hpp"

namespace tessera {

class Player;
class SpriteRenderer;
class VisualEquipmentItem;

// How a player is drawn: a body in its skin colour, the armour in colour 2 and the head wear
// in colour 1 (the worn outfit pieces of the class take their place, tinted the same way), a
// hat or the player-killer's skull over it, and the weapon of the class. Facing: 0 down, 1 up,
// 2 left, 3 right. Pure reads of replicated state; the client writes nothing back.
class PlayerAppearance {
 public:
  struct Layer {
    std::string part;    // "Body", "Armor", "HeadWear", "Hat", "Weapon"
    std::string sprite;  // empty: nothing drawn
    Color color = Color::white();
    int order = 0;       // relative to the body
    bool flipX = false;
  };

  static constexpr int kWeaponFront = 4;    // over the hat
  static constexpr int kWeaponBehind = -1;  // facing up: under the body
  static constexpr std::array<const char*, 2> kSkulls = {"SkullPvp0", "SkullPvp1"};

  // Colours 1..3 of a class, from the palettes of the player's grade; an index past its
  // palette draws the palette's first colour.
  static std::array<Color, 3> ColorsOf(const Player& player, int classIndex);
  // The last worn piece of the category that fits the class (its own or any class); a piece to
  // try on takes the place of a worn one of its category.
  static const VisualEquipmentItem* WornPiece(const Player& player, int classIndex, std::string_view category,
                                              const VisualEquipmentItem* tryOn = nullptr);
  // `marked`: the local player counts this one among its attackers.
  static std::vector<Layer> Layers(const Player& player, int facing, bool marked,
                                   const VisualEquipmentItem* tryOn = nullptr);
  // Whether the local player's attackers list holds this player.
  static bool MarkedAsAttacker(const Player& player);
  // Puts the layers on the body renderer and one child renderer per other layer.
  static void Dress(Player& player, SpriteRenderer& body, int facing);
  static std::string PieceSprite(const VisualEquipmentItem& piece, int facing);

 private:
  // A child renderer of the body; the weapon's carries the sorting by facing.
  static SpriteRenderer& NewLayer(Player& player, SpriteRenderer& body, const std::string& name, bool byFacing);
};

}  // namespace tessera
