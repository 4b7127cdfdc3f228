/*
 * Shows the pick-up button and handles its press. Both Refresh and Press search through
 * ItemInReach, so a press acts on what is in reach at that moment.
 */
#include "player/UIInteraction.hpp"

#include "player/Player.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {

WorldDrop* UIInteraction::ItemInReach(Game& game) {
  Player* p = dynamic_cast<Player*>(WorldRegistry::of(game).localPlayer.get());
  if (p == nullptr) return nullptr;
  for (const DropHandle& h : WorldRegistry::of(game).onlineItemDrop) {
    WorldDrop* d = h.get();
    if (d == nullptr) continue;
    const std::uint32_t owner = d->playerAttributionId();
    // Owner 0 leaves the item open to anyone; otherwise the ids must match.
    if (owner != 0 && owner != p->netId()) continue;
    // The first match in list order wins, not the nearest.
    if (Vector2::Distance(d->dropPosition(), p->position2D()) <= kReach) return d;
  }
  return nullptr;
}

void UIInteraction::Refresh() {
  if (tuto) return;
  if (GameObject* g = Panel.get()) g->SetActive(ItemInReach(game()) != nullptr);
}

bool UIInteraction::Press() {
  Player* p = Player::localPlayer();
  return p != nullptr && p->SetTargetItem(ItemInReach(game()));
}

}  // namespace tessera
