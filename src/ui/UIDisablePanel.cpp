/*
 * Matches a panel's active state to the presence of a local player, calling SetActive only on a
 * change.
 */
#include "ui/UIDisablePanel.hpp"

#include "engine/GameObject.hpp"
#include "player/Player.hpp"

namespace tessera {

void UIDisablePanel::Update() {
  GameObject* p = panel.get();
  if (p == nullptr) return;
  const bool inWorld = Player::localPlayer() != nullptr;
  if (p->activeSelf() != inWorld) p->SetActive(inWorld);
}

}  // namespace tessera
