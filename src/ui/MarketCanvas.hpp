#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;
class HudNpcWindows;
class Scene;
class UIAuctionHouseBuy;
class UIAuctionHouseSell;
class UIBank;
class UIDelivery;
class UIDeliveryNotice;
class UIMerchant;
class UIMerchantPlace;

// The market's windows, built once into the interface: the bank, the delivery box and its
// notice, the stall panel with its put-up windows, the stall places of the world, and the
// auction house. The NPCs open the bank, delivery, place and auction windows; the Stall button
// shows one's own stall.
class MarketCanvas : public Component {
 public:
  // After the item windows (their card and amount chooser serve these windows too).
  static MarketCanvas& Build(Scene& scene, HudNpcWindows& npcWindows);

  void OpenOwnStall();
  // Which services an NPC within reach offers: bank, delivery, auction house.
  struct Nearby {
    bool bank = false;
    bool delivery = false;
    bool auction = false;
    std::int32_t place = -1;  // the stall place its NPC rents out
  };
  Nearby ServicesInReach() const;

  Ref<UIBank> bank;
  Ref<UIDelivery> delivery;
  Ref<UIDeliveryNotice> notice;
  Ref<UIMerchant> merchant;
  Ref<UIMerchantPlace> place;
  Ref<UIAuctionHouseBuy> auctionBuy;
  Ref<UIAuctionHouseSell> auctionSell;
  Ref<Button> stallButton;
  Ref<GameObject> buttons;
  // Beside an NPC that serves them, the bank, the delivery box and the auction house open from
  // these buttons as well as from the NPC itself.
  static constexpr float kServiceReach = 1.5f;
  Ref<GameObject> services;
  Ref<Button> bankButton;
  Ref<Button> deliveryButton;
  Ref<Button> auctionButton;
  Ref<Button> placeButton;

 protected:
  void Update() override;
};

}  // namespace tessera
