/*
 * Rebuilds the bar on each update by pairing buffs with slots by index; buffs past the last slot
 * are not drawn.
 */
#include "player/UIBuffs.hpp"

#include "data/Buff.hpp"
#include "player/Player.hpp"

namespace tessera {

void UIBuffs::Refresh() {
  GameObject* g = panel.get();
  Player* p = Player::localPlayer();
  // Reset before the early returns, so shown() reports 0 without a panel or a local player.
  shown_ = 0;
  if (g == nullptr) return;
  g->SetActive(p != nullptr);
  if (p == nullptr) return;
  const double now = p->networkTime();
  std::size_t i = 0;
  for (const Buff& buff : p->buffs) {
    if (i >= slots.size()) break;
    if (UIBuffSlot* slot = slots[i].get()) {
      slot->gameObject().SetActive(true);
      slot->Show(buff, now);
    }
    ++i;
  }
  shown_ = i;
  for (; i < slots.size(); ++i) {
    if (UIBuffSlot* slot = slots[i].get()) slot->gameObject().SetActive(false);
  }
}

}  // namespace tessera
