/*
 * Shows the local player's PvP state as text and forwards a press as a command; the label changes
 * once the player's state does.
 */
#include "player/UIPvpButton.hpp"

#include "engine/Text.hpp"
#include "player/Player.hpp"

namespace tessera {

void UIPvpButton::Refresh() {
  const Player* p = Player::localPlayer();
  if (GameObject* g = panel.get()) g->SetActive(p != nullptr && p->inPvpArea());
  // The cache starts at -1, so state 0 still gets its first label.
  if (p == nullptr || p->pvpState() == cachePvpState) return;
  cachePvpState = p->pvpState();
  if (Text* t = label.get()) {
    // A state beyond the labels is shown as its number.
    t->text = static_cast<std::size_t>(cachePvpState) < labels.size() ? labels[static_cast<std::size_t>(cachePvpState)]
                                                                       : std::to_string(cachePvpState);
  }
}

void UIPvpButton::Press() {
  if (Player* p = Player::localPlayer()) p->CmdChangePvpState();
}

}  // namespace tessera
