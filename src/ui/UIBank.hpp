#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "player/ItemSlotView.hpp"

namespace tessera {

class Button;
class GameObject;
class InputField;
class Scene;
class Text;
class UIInventoryPopup;
class UIInventoryPopupSplit;

// The bank window the banker opens: the bank's slots forty to a page, the own inventory below,
// the purse and the bank's gold with deposit and withdraw, and the two sorts. A tap on a slot
// opens its card with the move; a stack of two or more asks how many first. It sends commands
// only; what moved shows when the server's state arrives.
class UIBank : public Component {
 public:
  static constexpr int kPageSlots = 40;
  static constexpr int kColumns = 8;
  static constexpr int kInventoryShown = 24;

  static UIBank& Create(Scene& scene, UIInventoryPopup* popup, UIInventoryPopupSplit* chooser);

  void Open();
  void Close();
  bool isOpen() const;
  void PreviousPage();
  void NextPage();
  int page() const { return page_; }
  // ceiling(bank slots / 40)
  static int LastPage(int bankSlots);
  void PressBank(int shownIndex);
  void PressInventory(int index);
  void Deposit();
  void Withdraw();

  Ref<GameObject> window;
  Ref<Text> capacity;
  Ref<Text> pageText;
  Ref<Button> previous;
  Ref<Button> next;
  Ref<Text> purse;
  Ref<Text> bankGold;
  Ref<InputField> amount;
  std::vector<ItemSlotView> bankSlots;
  std::vector<ItemSlotView> inventorySlots;
  Ref<UIInventoryPopup> popup;
  Ref<UIInventoryPopupSplit> chooser;

 protected:
  void Update() override;

 private:
  void Draw();
  int page_ = 0;
  std::int64_t shownGold_ = -1;
  std::int64_t shownBank_ = -1;
};

}  // namespace tessera
