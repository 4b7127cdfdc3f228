#pragma once

#include <cstdint>
#include <string>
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

// The smith's window: the inventory as a grid and three services over it. Fusion turns three
// equal copies and the material into one copy of the next rarity after a wait (while a craft is
// waiting the window shows it instead: the time left, finishing at once for diamonds, and
// withdrawing once done); upgrading raises a piece's level for gold and the material of its
// rarity; recycling breaks a piece into material. The window checks what it can (eligibility,
// the smith's levels, the materials) and sends one command; the server checks it all again.
class UICraft : public Component {
 public:
  enum class Mode { Fuse, Upgrade, Recycle };

  static UICraft& Create(Scene& scene);

  void Open(Mode mode, std::int32_t levelMin = 1, std::int32_t levelMax = 1000);
  void Close();
  bool isOpen() const;
  void SetMode(Mode mode);
  void Press(int index);
  void Confirm();
  void Back();
  void WithDraw();
  void BuyInstant();

  // "hh:mm:ss" of the hours part and below; 0 and less read "00:00:00".
  static std::string Clock(double seconds);
  // The refusal of a press, or "" when the item may go to the service.
  static std::string Refusal(Mode mode, const ItemSlot& slot, std::int32_t levelMin, std::int32_t levelMax);

  Ref<GameObject> window;
  Ref<GameObject> grid;
  Ref<GameObject> details;
  Ref<GameObject> waiting;
  Ref<Text> modeText;
  Ref<Text> itemText;
  Ref<Text> costText;
  Ref<Text> errorText;
  Ref<Text> waitText;
  Ref<Text> timerText;
  Ref<Button> confirmButton;
  Ref<Button> withdrawButton;
  Ref<Button> instantButton;
  Ref<Text> instantLabel;

 protected:
  void Update() override;

 private:
  void showError(const std::string& text);
  void updateWaiting(Player& p);
  Mode mode_ = Mode::Fuse;
  std::int32_t levelMin_ = 1;
  std::int32_t levelMax_ = 1000;
  int chosen_ = -1;
  std::vector<ItemSlotView> slots_;
};

}  // namespace tessera
