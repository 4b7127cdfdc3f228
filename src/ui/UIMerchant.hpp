#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "player/ItemSlotView.hpp"

namespace tessera {

class Button;
class GameObject;
class InputField;
class Player;
class Scene;
class Text;
class UIInventoryPopupSplit;

// A player's stall, shown beside the inspect window for the inspected player, or alone for the
// own stall opened with its button (no inspect window then, whose panel would lie over the
// chooser and the pricing): its `inventoryMerchantSize` slots, the entries first. A tap opens the entry card with the prices,
// Buy on another's stall (sent with the entry as seen, so a swapped entry is refused) or Remove
// on one's own, each at most once per half second. One's own stall also offers Add, which picks
// a stack of the inventory, how many and the prices, then puts it up, and the bag's and the
// bank's sorts.
class UIMerchant : public Component {
 public:
  static constexpr int kColumns = 4;
  static constexpr int kMaxShown = 16;
  static constexpr double kGuardSeconds = 0.5;

  static UIMerchant& Create(Scene& scene, UIInventoryPopupSplit* chooser);

  // The own stall's button: opens the own stall (ending the inspection of another player, whose
  // stall it replaces) or closes it again.
  void ToggleOwn();
  bool ownOpen() const { return ownOpen_; }
  // The entry card of entry `index` of the shown stall.
  void Press(int index);
  void Act();      // Buy or Remove on the card
  void Back();     // the card closes and gives the stall it came from back
  void OpenPut();  // own stall: the inventory picker
  void PickSlot(int inventoryIndex);
  void OpenPricing(std::int32_t inventoryIndex, std::int32_t amount);
  void ConfirmPricing();
  bool cardOpen() const;

  Ref<GameObject> panel;
  Ref<Text> title;
  Ref<Button> addButton;
  Ref<Button> sortBagButton;
  Ref<Button> sortBankButton;
  // Whether a banker serves close by: the bank's sort is offered only then.
  std::function<bool()> bankInReach;
  std::vector<ItemSlotView> slots;
  // Entry card.
  Ref<GameObject> card;
  Ref<Text> cardTitle;
  Ref<Text> cardPrice;
  Ref<Text> cardPurse;
  Ref<Button> buyButton;
  Ref<Button> removeButton;
  // Put-on-stall picker and pricing.
  Ref<GameObject> picker;
  std::vector<ItemSlotView> pickerSlots;
  Ref<GameObject> pricing;
  Ref<Text> pricingTitle;
  Ref<InputField> goldField;
  Ref<InputField> gemsField;
  Ref<UIInventoryPopupSplit> chooser;

 protected:
  void Update() override;

 private:
  void DrawStall(Player& me, Player& owner);
  void DrawPicker(Player& me);
  Ref<Player> shown_;     // whose stall the panel shows
  Ref<Player> cardOwner_;  // taken over from the inspect window while the card is open
  bool ownOpen_ = false;
  bool cardFromOwn_ = false;  // the card came from the own stall opened with its button
  int cardIndex_ = -1;
  double guard_ = 0.0;
  std::int32_t pricingSlot_ = -1;
  std::int32_t pricingAmount_ = 0;
};

}  // namespace tessera
