#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;
class Scene;
class Text;

// Everything bought with diamonds: the six packs of the store (their diamonds as the server
// announced them, their price as the store shows it), the offers paid in diamonds (a bank
// slot, a stall slot, VIP time, a rename, the name colours, each live only while affordable).
// The new name itself is asked for at the Scribe (UIRename). Opened from the HUD's Diamonds
// button.
class UIGemShop : public Component {
 public:
  static UIGemShop& Create(Scene& scene);

  void Toggle();
  bool isOpen() const;
  // "Nd hh:mm:ss" of VIP time left, or "--:--:--".
  static std::string VipText(double secondsLeft);
  // The pack entry's two texts for what the server announced.
  static std::string PackText(std::int32_t amount);
  static std::string BonusText(std::int32_t bonus);

  Ref<GameObject> window;
  Ref<Text> balance;
  Ref<Text> vipText;
  std::vector<Ref<Text>> packTexts;
  std::vector<Ref<Text>> bonusTexts;
  std::vector<Ref<Text>> priceTexts;
  struct Offer {
    Ref<Button> button;
    std::int64_t price = 0;
  };
  std::vector<Offer> offers;

 protected:
  void Update() override;
};

}  // namespace tessera
