#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "player/ItemSlotView.hpp"

namespace tessera {

class Button;
class GameObject;
class Player;
class Scene;
class Text;
class PlayerViewer;
class UIGoldChoose;
class UIInventoryPopup;
class UIInventoryPopupSplit;

// The trade on the client: the invitation popup, the trading window (both characters and
// offers side by side, the statuses, the edit buttons of the own offer while it is free, the
// lock asked once more before it holds, accept and the cancel buttons), the item card of an
// own offer slot (to take it back), the inventory picker (a tap shows the item's card, whose
// select offers it) and the gold and gem choosers. Every frame it reads
// the replicated trade fields of the local player and its partner and sends one command per
// press; it never changes an offer itself.
class UITrade : public Component {
 public:
  static constexpr int kOfferSlots = 6;

  static UITrade& Create(Scene& scene);

  // The partner shown: the player the local player's request names while it is trading.
  static Player* PartnerOf(const Player& local);
  // Asks another player to trade, or accepts that player's invitation.
  static void TradeWith(Player& local, const Player& other);

  void Accept();
  void Decline();
  // Asks to confirm the lock; ConfirmLock sends it.
  void Lock();
  void ConfirmLock();
  void CloseLockPanel();
  void Unlock();
  void AcceptOffer();
  void Cancel();
  void OpenPicker();
  void PickerPress(int index);
  // Offers inventory slot `index`: at once when it holds one item, else through the amount chooser.
  void OfferSlot(int index);
  void OwnSlotPress(int entry);

  Ref<GameObject> window;
  Ref<GameObject> request;
  Ref<GameObject> picker;
  Ref<Text> ownName;
  Ref<Text> partnerName;
  Ref<Text> ownStatus;
  Ref<Text> partnerStatus;
  Ref<Text> ownMoney;
  Ref<Text> partnerMoney;
  Ref<GameObject> editButtons;
  Ref<GameObject> lockPanel;
  Ref<PlayerViewer> ownPreview;
  Ref<PlayerViewer> partnerPreview;
  Ref<Button> lockButton;
  Ref<Button> acceptButton;
  Ref<Button> unlockButton;
  Ref<UIGoldChoose> goldChooser;
  Ref<UIGoldChoose> gemChooser;
  Ref<UIInventoryPopupSplit> chooser;
  Ref<UIInventoryPopup> popup;

 protected:
  void Update() override;

 private:
  void showOffer(Player& owner, std::vector<ItemSlotView>& views, bool own);
  void refreshPicker(Player& p);
  const ItemSlot* OfferedAt(const Player& owner, int entry);
  std::vector<ItemSlotView> own_;
  std::vector<ItemSlotView> partner_;
  std::vector<ItemSlotView> pickerSlots_;
  ItemSlot offerShown_;  // what the card of an own offer slot shows: the item, the amount offered
  bool wasTrading_ = false;
};

}  // namespace tessera
