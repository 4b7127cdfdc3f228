#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class GameObject;
class Scene;
class Text;

// The trade's gold or gem chooser: an amount shown digit by digit, each digit with a "more"
// button that adds its power of ten unless the digit is 9 and a "less" button that takes it off
// unless the digit is 0 (no carry, no borrow). It starts from the own offer, shows the balance
// (and in gem mode the day's allowance) and sends the amount on confirm; the server refuses an
// amount above what is held.
class UIGoldChoose : public Component {
 public:
  static UIGoldChoose& Create(Scene& scene, bool gems);

  void Open();
  void Close();
  bool isOpen() const;
  void More(int digit);
  void Less(int digit);
  void Confirm();
  std::int64_t amount() const { return amount_; }
  static int Digit(std::int64_t amount, int i);

  bool gems = false;
  int digits = 7;
  Ref<GameObject> window;
  Ref<Text> balance;
  std::vector<Ref<Text>> digitTexts;

 protected:
  void Update() override;

 private:
  void refresh();
  std::int64_t amount_ = 0;
  std::int64_t shown_ = -1;
};

}  // namespace tessera
