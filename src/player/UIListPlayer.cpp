/*
 * Fills a list of players and turns a picked row into the registry's inspected player; rows_ and
 * names_ share the same indices.
 */
#include "player/UIListPlayer.hpp"

#include "engine/GameObject.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"

namespace tessera {

void UIListPlayer::Show(const std::vector<Player*>& players) {
  rows_.clear();
  names_.clear();
  for (Player* p : players) {
    rows_.emplace_back(p);
    names_.push_back(p->name());
  }
  visible_ = true;
  if (GameObject* g = panel.get()) g->SetActive(true);
}

bool UIListPlayer::Choose(std::size_t row) {
  if (row >= rows_.size()) return false;
  Player* chosen = rows_[row].get();
  visible_ = false;
  if (GameObject* g = panel.get()) g->SetActive(false);
  // The player may have gone since Show, so the list closes but the inspected player stays as it
  // was.
  if (chosen == nullptr) return false;
  PlayerRegistry::of(chosen->game()).inspectedPlayer = Ref<Player>(chosen);
  return true;
}

}  // namespace tessera
