/*
 * Sets the panel's visibility anew on every Refresh from the local player's current class, and
 * leaves it alone while there is no local player.
 */
#include "player/UISpellExtra.hpp"

#include "player/Player.hpp"

namespace tessera {

void UISpellExtra::Refresh() {
  GameObject* g = panel.get();
  Player* p = Player::localPlayer();
  if (g == nullptr || p == nullptr) return;
  g->SetActive(p->HasExtraSpell(p->currentClass.get()));
}

}  // namespace tessera
