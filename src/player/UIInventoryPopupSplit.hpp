#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;
class Panel;
class Player;
class Slider;
class Text;

// The amount chooser: how many of a stack to trade, deposit, withdraw, drop, sell or split off.
// The slider runs from 1 to the most that may go (hidden below 2) and starts at 1; the label
// reads chosen/maximum; the price label shows the sell price times the chosen amount. Confirm
// sends the mode's one command with (slot, chosen). The bank, trade, stall and shop windows
// register the command of their mode.
class UIInventoryPopupSplit : public Component {
 public:
  enum class Mode { Trade, BankDeposit, BankWithdrawal, Drop, Sell, Split, Stall };
  using Send = std::function<void(Player& player, std::int32_t slot, std::int32_t amount)>;

  static UIInventoryPopupSplit& Create(GameObject& canvas);

  // `maximum` is the most that may go; `unitPrice` 0 hides the price. The window it was opened
  // from hides and comes back on confirm (all modes but sell) or cancel.
  void Open(std::int32_t slot, Mode mode, std::int32_t maximum, std::int64_t unitPrice, GameObject* from);
  void Close(bool restore);
  void More();
  void Less();
  void Confirm();
  bool isOpen() const;
  std::int32_t chosen() const;
  std::int32_t maximum() const { return maximum_; }
  Mode mode() const { return mode_; }

  // Drop and split are built in; other modes send nothing until their window registers.
  std::map<Mode, Send> senders;

  Ref<Panel> panel;
  Ref<Slider> slider;
  Ref<Text> label;
  Ref<Text> price;
  Ref<Text> title;
  Ref<Button> confirm;

 protected:
  void Update() override;

 private:
  void refreshLabels();
  std::int32_t slot_ = -1;
  std::int32_t maximum_ = 1;
  std::int64_t unitPrice_ = 0;
  Mode mode_ = Mode::Drop;
  Ref<GameObject> from_;
  std::int32_t shownChosen_ = -1;
};

}  // namespace tessera
