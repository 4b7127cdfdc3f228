#pragma once

namespace tessera {

// How a character is drawn (weapon, hat, colours, outfit): the appearance code implements it,
// the player's life cycle and hooks tell it when to redraw.
class PlayerPresentation {
 public:
  virtual ~PlayerPresentation() = default;
  virtual void ShowClassWeapon() = 0;
  virtual void RedrawHat() = 0;
  virtual void RedrawColors() = 0;
  virtual void RedrawOutfits() = 0;
  virtual void SetOutfitsVisible(bool visible) = 0;
  virtual void SetSupporterDecoration(bool shown) = 0;
  virtual void SetSpritesVisible(bool visible) = 0;
  virtual void SetTypingBubble(bool shown) = 0;
  virtual void SetReflectEffect(bool shown) = 0;
};

}  // namespace tessera
