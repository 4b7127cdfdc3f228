/*
 * Matches a blocking panel and a button to the local player's level; a level equal to the minimum
 * passes, and without a player or panel nothing changes.
 */
#include "world/EnableLevelMin.hpp"

#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "world/Entity.hpp"
#include "world/LocalPlayer.hpp"

namespace tessera {

void EnableLevelMin::Refresh() {
  Entity* player = LocalPlayer::Get(game());
  GameObject* blocker = panel.get();
  if (player == nullptr || blocker == nullptr) return;
  const bool below = player->level() < lvlMin;
  if (blocker->activeSelf() == below) return;
  blocker->SetActive(below);
  if (Button* b = button.get()) b->interactable = !below;
}

}  // namespace tessera
