#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "player/ItemSlotView.hpp"

namespace tessera {

class Button;
class GameObject;
class MerchantPlace;
class Player;
class Scene;
class Slider;
class Text;

// The window a stall place's NPC opens. A free place opens the rental window: hours on a
// slider (1 to 72, starting at 1, with more and less buttons), the price of 2 gems an hour, and
// Rent, which works only with goods on one's stall and sends only when the gems are there. A
// rented place opens the visit window: the renter, the time left and the goods; a tap opens
// the entry card, with Buy (sent with the entry as seen) or, on one's own place, Take back, each
// at most once per half second.
class UIMerchantPlace : public Component {
 public:
  static constexpr int kColumns = 4;
  static constexpr int kMaxShown = 16;
  static constexpr double kGuardSeconds = 0.5;

  static UIMerchantPlace& Create(Scene& scene);

  void Open(std::int32_t placeIndex);
  void Close();
  bool rentOpen() const;
  bool visitOpen() const;
  bool cardOpen() const;
  // Rental window.
  void MoreHours();
  void LessHours();
  std::int32_t hours() const;
  void Rent();
  // Visit window and entry card.
  void Press(int index);
  void Act();
  void Back();

  Ref<GameObject> rentWindow;
  Ref<Slider> hoursSlider;
  Ref<Text> hoursText;
  Ref<Text> priceText;
  Ref<Button> rentButton;
  Ref<GameObject> visitWindow;
  Ref<Text> renterText;
  Ref<Text> timeText;
  std::vector<ItemSlotView> slots;
  Ref<GameObject> card;
  Ref<Text> cardTitle;
  Ref<Text> cardPrice;
  Ref<Button> buyButton;
  Ref<Button> removeButton;

 protected:
  void Update() override;

 private:
  MerchantPlace* place() const;
  void DrawRent(Player& me);
  void DrawVisit(Player& me, MerchantPlace& place);
  std::int32_t placeIndex_ = -1;
  int cardIndex_ = -1;
  double guard_ = 0.0;
  Ref<Player> inspected_;  // taken over from the inspect window while the card is open
};

}  // namespace tessera
