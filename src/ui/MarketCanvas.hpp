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

// The market's windows, built once into the interface: the bank, the delivery box and its
// notice, the stall panel with its put-up windows, and the auction house. The NPCs open the
// bank, delivery and auction windows; the Stall button shows one's own stall.
class MarketCanvas : public Component {
 public:
  // After the item windows (their card and amount chooser serve these windows too).
  static MarketCanvas& Build(Scene& scene, HudNpcWindows& npcWindows);

  void OpenOwnStall();

  Ref<UIBank> bank;
  Ref<UIDelivery> delivery;
  Ref<UIDeliveryNotice> notice;
  Ref<UIMerchant> merchant;
  Ref<UIAuctionHouseBuy> auctionBuy;
  Ref<UIAuctionHouseSell> auctionSell;
  Ref<Button> stallButton;
  Ref<GameObject> buttons;

 protected:
  void Update() override;
};

}  // namespace tessera
