/*
 * Shows the death panel while the local player's health is 0 or less, with a progress bar until
 * respawning is allowed.
 */
#include "player/UIRespawn.hpp"

#include "engine/Slider.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"

namespace tessera {

void UIRespawn::Refresh() {
  Player* p = Player::localPlayer();
  GameObject* shown = panel.get();
  if (p == nullptr || p->health() > 0) {
    if (shown != nullptr && shown->activeSelf()) {
      shown->SetActive(false);
      // Cleared so that the next death measures its own wait.
      timeTotal = -1.0;
    }
    return;
  }
  const PlayerSyncToOwner* owner = p->syncToOwner();
  const std::int64_t lost = owner != nullptr ? owner->looseXp.get() : 0;
  if (Text* t = xpLoose.get()) t->text = "You lost " + std::to_string(lost) + " experience points";
  const double left = p->timerRespawn() - p->networkTime();
  // The first wait seen becomes the full length: starting at 10 seconds, 4 left puts the slider at
  // 1 - 4/10 = 0.6.
  if (timeTotal <= 0.0) timeTotal = left;
  if (shown != nullptr) shown->SetActive(true);
  if (Slider* s = slider.get()) {
    s->SetValueWithoutNotify(timeTotal > 0.0 ? static_cast<float>(1.0 - left / timeTotal) : 1.0f);
  }
  if (GameObject* b = respawnButton.get()) b->SetActive(left <= 0.0);
}

void UIRespawn::Respawn() {
  if (Player* p = Player::localPlayer(); p != nullptr && p->health() <= 0) p->CmdRespawn();
}

}  // namespace tessera
