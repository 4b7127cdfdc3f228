/*
 * Mirrors the local player's sprint energy onto the button and its picture each frame, and sends
 * the sprint command on a press.
 */
#include "player/UISprint.hpp"

#include "engine/Button.hpp"
#include "engine/Image.hpp"
#include "player/Player.hpp"

namespace tessera {

void UISprint::Refresh() {
  const Player* p = Player::localPlayer();
  if (p == nullptr) return;
  const int energy = p->sprint.get();
  if (Button* b = button.get()) b->interactable = energy >= kMinimumEnergy;
  // The fill is the missing share of 100: energy 25 gives 0.75, and 100 gives 0.
  if (Image* i = cooldownImage.get()) i->setFillAmount(1.0f - static_cast<float>(energy) / 100.0f);
}

void UISprint::Press() {
  if (Player* p = Player::localPlayer()) p->CmdSprint();
}

}  // namespace tessera
