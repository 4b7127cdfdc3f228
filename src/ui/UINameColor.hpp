#pragma once

#include <cstdint>

#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;
class Scene;
class Text;

// The dyer's offer: the NPC's tier of name colour, shown as the player's own name drawn in it,
// its price in diamonds and the buy button, live while the player can afford it and has a
// lower tier; a player short of diamonds is led to the Diamonds window instead.
class UINameColor : public Component {
 public:
  static UINameColor& Create(Scene& scene);

  void Open(std::uint8_t tier);
  void Close();
  bool isOpen() const;
  void Buy();
  std::uint8_t tier() const { return tier_; }
  // The colour a name of that tier is drawn in over the world.
  static Color TierColor(std::uint8_t tier);

  Ref<GameObject> window;
  Ref<Text> sample;
  Ref<Text> price;
  Ref<Text> status;
  Ref<Button> buyButton;
  Ref<Button> diamondsButton;
  Ref<GameObject> gemShop;  // opened by the diamonds button

 protected:
  void Update() override;

 private:
  std::uint8_t tier_ = 1;
};

}  // namespace tessera
