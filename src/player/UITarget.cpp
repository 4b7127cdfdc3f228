/*
 * Redraws the target frame from the local player's current target on every Refresh. Without a
 * player, without a target or with the player itself as target, the panel is hidden and the
 * widgets keep their last values.
 */
#include "player/UITarget.hpp"

#include "engine/Button.hpp"
#include "engine/Slider.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"

namespace tessera {

void UITarget::Refresh() {
  Player* p = Player::localPlayer();
  Entity* t = p != nullptr ? p->target() : nullptr;
  const bool shown = t != nullptr && t != p;
  if (GameObject* g = panel.get()) g->SetActive(shown);
  if (!shown) return;
  if (Slider* s = healthSlider.get()) s->SetValueWithoutNotify(t->HealthPercent());
  if (Text* n = nameText.get()) {
    const auto* other = dynamic_cast<const Player*>(t);
    // A player with an empty nameShow, like a target that is no player, is shown by name().
    n->text = other != nullptr && !other->nameShow.get().empty() ? other->nameShow.get() : t->name();
  }
  if (Text* l = levelText.get()) l->text = "Lv." + std::to_string(t->level());
  const auto* other = dynamic_cast<const Player*>(t);
  if (GameObject* b = tradeButton.get()) {
    b->SetActive(other != nullptr && onTrade);
    if (auto* button = b->GetComponent<Button>(); button != nullptr && other != nullptr) {
      // With no canTrade set, the button is live for every player target.
      button->interactable = !canTrade || canTrade(*other);
    }
  }
  // No party invitation from here yet: the button waits for its command.
  if (GameObject* b = partyInviteButton.get()) b->SetActive(false);
}

}  // namespace tessera
