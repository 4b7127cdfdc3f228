/*
 * Turns a player's replicated state into sprite layers and puts them on renderers. Layers builds
 * body, armour, head wear, hat and weapon in that order, with ColorsOf giving the tints and
 * WornPiece the outfit pieces that replace the plain pictures. Dress copies that list to the body
 * renderer and to its named children, which it creates through NewLayer when missing and finds
 * again by name on later calls.
 */
#include "ui/PlayerAppearance.hpp"

#include <algorithm>

#include "data/PlayerClass.hpp"
#include "data/ScriptableItem.hpp"
#include "data/VisualEquipmentItem.hpp"
#include "data/WeaponItem.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "player/ColorPalettes.hpp"
#include "player/EquipmentLayout.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "world/LayerChange.hpp"

namespace tessera {

namespace {

constexpr std::array<const char*, 4> kFacing = {"Down", "Up", "Left", "Right"};
// Ending added to a worn piece's sprite name when the layer is tinted.
constexpr const char* kMask = "@mask";

std::uint8_t colorIndex(const Player& p, int which, int cls) {
  // Rows are the colour slot, columns the class in the order Warrior, Hunter, Mage, Priest: which
  // 1 and class 2 reads color2Mage. The class is clamped to a column, but which must already be 0
  // to 2.
  const SyncVar<std::uint8_t>* table[3][4] = {
      {&p.color1Warrior, &p.color1Hunter, &p.color1Mage, &p.color1Priest},
      {&p.color2Warrior, &p.color2Hunter, &p.color2Mage, &p.color2Priest},
      {&p.color3Warrior, &p.color3Hunter, &p.color3Mage, &p.color3Priest}};
  return table[which][std::clamp(cls, 0, 3)]->get();
}

std::string characterPart(const char* part, int facing) {
  return std::string("Characters/") + part + "_" + kFacing[static_cast<std::size_t>(facing)];
}

}  // namespace

std::array<Color, 3> PlayerAppearance::ColorsOf(const Player& player, int classIndex) {
  std::array<Color, 3> out;
  const std::uint8_t grade = player.grade.get();
  for (int which = 0; which < 3; ++which) {
    // Palettes are numbered from 1 while the array starts at 0, so colour 1 ends up in out[0].
    const auto palette = ColorPalettes::PaletteFor(static_cast<std::uint8_t>(which + 1), grade);
    out[static_cast<std::size_t>(which)] = ColorPalettes::ColorAt(palette, colorIndex(player, which, classIndex)).toColor();
  }
  return out;
}

const VisualEquipmentItem* PlayerAppearance::WornPiece(const Player& player, int classIndex, std::string_view category,
                                                       const VisualEquipmentItem* tryOn) {
  const VisualEquipmentItem* found = nullptr;
  for (const ItemVisual& v : player.visualEquipment) {
    const auto* piece = dynamic_cast<const VisualEquipmentItem*>(ScriptableItem::Find(v.item.hash));
    if (piece == nullptr || (piece->classType >= 0 && piece->classType != classIndex)) continue;
    // No early exit, so a later piece of the category replaces an earlier one.
    if (piece->category == category) found = piece;
  }
  // A piece to try on takes the place of the worn one; a hat or a weapon look, which a player
  // may go without, shows even where nothing of its kind is worn.
  const bool optional = category == "Hat" || category == WeaponCategory(classIndex);
  // For armour and head wear with nothing worn, the tried piece is ignored and the plain part
  // stays.
  if (tryOn != nullptr && (found != nullptr || optional) && tryOn->category == category &&
      (tryOn->classType < 0 || tryOn->classType == classIndex)) {
    return tryOn;
  }
  return found;
}

std::string PlayerAppearance::PieceSprite(const VisualEquipmentItem& piece, int facing) {
  // Left and right share one picture, which Layers marks to be flipped for right. A piece without
  // a picture for this facing falls back to its general sprite.
  const std::string& s = facing == 0 ? piece.spriteDown : facing == 1 ? piece.spriteUp : piece.spriteLeftRight;
  return s.empty() ? piece.sprite : s;
}

bool PlayerAppearance::MarkedAsAttacker(const Player& player) {
  const Player* local = Player::localPlayer();
  const PlayerSyncToOwner* owner = local != nullptr ? local->syncToOwner() : nullptr;
  // The local player is never marked, and nobody is while its owner data is missing.
  if (owner == nullptr || local == &player) return false;
  return owner->attackersPvp.items().count(player.id.get()) != 0;
}

// Returns five layers whatever is worn; a hat or weapon with nothing to show keeps an empty
// sprite, which makes Dress turn its renderer transparent.
std::vector<PlayerAppearance::Layer> PlayerAppearance::Layers(const Player& player, int facing, bool marked,
                                                              const VisualEquipmentItem* tryOn) {
  facing = std::clamp(facing, 0, 3);
  const int cls = std::min<int>(player.currentClass.get(), kClassCount - 1);
  const std::array<Color, 3> colors = ColorsOf(player, cls);
  // Outfit pieces are flipped to face right; the plain parts have a right-hand picture of their
  // own and are not.
  const bool right = facing == 3;
  std::vector<Layer> out;
  out.push_back({"Body", characterPart("Skin", facing), colors[2], 0, false});
  auto tinted = [&](const char* part, const char* category, const char* bare, Color color, int order) {
    if (const VisualEquipmentItem* piece = WornPiece(player, cls, category, tryOn)) {
      out.push_back({part, PieceSprite(*piece, facing) + kMask, color, order, right});
    } else {
      out.push_back({part, characterPart(bare, facing), color, order, false});
    }
  };
  tinted("Armor", "Armor", "Armor", colors[1], 1);
  tinted("HeadWear", "Head", "HeadWear", colors[0], 2);

  // Over the head wear: the murderer's skull, the attacker's mark, or the hat worn.
  Layer hat{"Hat", "", Color::white(), 3, right};
  const VisualEquipmentItem* skull = nullptr;
  if (player.pvpLvl.get() > 0) {
    // Index 0 is left to the attacker's mark below: level 1 gives index 1, and level 5 is cut to 1
    // as well, the last skull in the list.
    const std::size_t i = std::min<std::size_t>(player.pvpLvl.get(), kSkulls.size() - 1);
    skull = dynamic_cast<const VisualEquipmentItem*>(ScriptableItem::Find(std::string_view(kSkulls[i])));
  } else if (marked) {
    skull = dynamic_cast<const VisualEquipmentItem*>(ScriptableItem::Find(std::string_view(kSkulls[0])));
  }
  // A skull takes the hat's place; if its name finds no visual piece, the worn hat is drawn after
  // all.
  if (skull != nullptr) {
    hat.sprite = PieceSprite(*skull, facing);
  } else if (const VisualEquipmentItem* piece = WornPiece(player, cls, "Hat", tryOn)) {
    hat.sprite = PieceSprite(*piece, facing);
  }
  out.push_back(hat);

  // The class's weapon: its outfit look when one is worn, else the look of the weapon worn.
  Layer weapon{"Weapon", "", Color::white(), facing == 1 ? kWeaponBehind : kWeaponFront, right};
  const std::string_view category = WeaponCategory(cls);
  if (const VisualEquipmentItem* look = WornPiece(player, cls, category, tryOn)) {
    weapon.sprite = PieceSprite(*look, facing);
  } else {
    const int slot = EquipmentLayout::SlotOf(std::string(category).c_str(), cls);
    // Guards the index: a negative slot, a list too short for it or an empty slot leaves the
    // weapon undrawn.
    if (slot >= 0 && static_cast<std::size_t>(slot) < player.equipment.size() &&
        player.equipment[static_cast<std::size_t>(slot)].amount > 0) {
      const auto* worn = dynamic_cast<const WeaponItem*>(ScriptableItem::Find(player.equipment[static_cast<std::size_t>(slot)].item.hash));
      const auto* visual = worn != nullptr ? worn->visual.as<VisualEquipmentItem>() : nullptr;
      if (visual != nullptr) {
        weapon.sprite = PieceSprite(*visual, facing);
      } else if (worn != nullptr) {
        // A worn weapon without a look of its own uses the class's generated picture, for class 2
        // facing up Characters/Weapon2_Up.
        weapon.sprite = "Characters/Weapon" + std::to_string(cls) + "_" + kFacing[static_cast<std::size_t>(facing)];
        weapon.flipX = false;  // the generated weapon has its own right-hand frame
      }
    }
  }
  out.push_back(weapon);
  return out;
}

SpriteRenderer& PlayerAppearance::NewLayer(Player& player, SpriteRenderer& body, const std::string& name, bool byFacing) {
  GameObject& o = player.scene().CreateObject(name, &body.transform());
  auto& r = o.AddComponent<SpriteRenderer>();
  if (byFacing) {
    // In front of the body, except facing up, when the body hides it.
    auto& layer = o.AddComponent<LayerChange>();
    layer.renderer = Ref<SpriteRenderer>(r);
    layer.entity = Ref<Entity>(static_cast<Entity&>(player));
    layer.layerDown = kWeaponFront;
    layer.layerLeft = kWeaponFront;
    layer.layerRight = kWeaponFront;
    layer.layerUp = kWeaponBehind;
    // Dress does not set the order of a layer that has a LayerChange, so it gets its starting
    // value here.
    r.sortingOrder = layer.layerDown;
  }
  return r;
}

void PlayerAppearance::Dress(Player& player, SpriteRenderer& body, int facing) {
  const bool alive = player.health() > 0;
  const Color dead{0.45f, 0.45f, 0.45f, 0.8f};
  // Each channel is multiplied, so a dead player keeps its tints, only darker and slightly
  // see-through: white becomes 0.45 grey at alpha 0.8.
  auto shade = [&](Color c) { return alive ? c : Color{c.r * dead.r, c.g * dead.g, c.b * dead.b, c.a * dead.a}; };
  for (const Layer& layer : Layers(player, facing, MarkedAsAttacker(player))) {
    if (layer.part == "Body") {
      body.sprite = layer.sprite;
      body.color = shade(layer.color);
      body.flipX = layer.flipX;
      continue;
    }
    // The next call finds the child again by this name; if it varied between calls, a second
    // renderer would be added.
    const std::string name = "Look" + layer.part;
    SpriteRenderer* r = nullptr;
    for (Transform* child : body.transform().children()) {
      if (child->gameObject().name() == name) r = child->gameObject().GetComponent<SpriteRenderer>();
    }
    if (r == nullptr) r = &NewLayer(player, body, name, layer.part == "Weapon");
    r->sprite = layer.sprite;
    // The child stays once created, so an empty layer is made fully transparent instead of being
    // removed.
    r->color = layer.sprite.empty() ? Color{0.0f, 0.0f, 0.0f, 0.0f} : shade(layer.color);
    // The weapon's order follows the way the player faces, which its LayerChange keeps.
    if (r->GetComponent<LayerChange>() == nullptr) r->sortingOrder = body.sortingOrder + layer.order;
    r->sortingLayerName = body.sortingLayerName;
    r->flipX = layer.flipX;
  }
}

}  // namespace tessera
