#pragma once

#include <functional>
#include <string>

#include "data/ItemSlot.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class Button;
class Image;
class Player;
class Scene;
class Text;
class Transform;

// One item slot of a window: the rarity background, the icon (hue-shifted by the class the
// copy was made for, on a material of its own so one slot's shift never leaks into another),
// the amount, the cooldown shade and a number of the window's choosing. The rarity also shows
// as stars in the upper-left corner, so it never rests on the tint alone, and the tint follows
// the colour-blind-safe palette. Writes only what changed since the last frame.
class ItemSlotView {
 public:
  static ItemSlotView Create(Scene& scene, Transform& parent, const std::string& name, Vector2 at,
                             std::function<void()> onClick);

  // An empty slot: no icon, no amount, no cooldown, no rarity, nothing to press.
  void ShowEmpty(const std::string& placeholder = "");
  // `number`: the text in the corner (the amount when empty); `cooldown`: 0..1 of the wait left.
  void Show(const ItemSlot& slot, const std::string& number, float cooldown);
  // The amount text shows only from 2 upward.
  static std::string AmountText(const ItemSlot& slot);
  // The share of the item's cooldown still to wait, for a usable item (0 otherwise).
  static float CooldownLeft(Player& player, const ItemSlot& slot);

  Ref<Button> button;
  Ref<Image> background;
  Ref<Image> icon;
  Ref<Image> shade;
  Ref<Text> number;
  Ref<Text> rarity;

  // The tint of a rarity's background in the player's palette (clear for common).
  static Color BackgroundOf(const Item& item, bool colourBlindSafe);

 private:
  struct Shown {
    std::int32_t hash = -1;
    std::uint8_t rarety = 255;
    std::uint8_t classAttribution = 255;
    std::string number = "-";
    float cooldown = -1.0f;
    bool empty = false;
    bool safePalette = false;
  } shown_;
};

}  // namespace tessera
