/*
 * Retints the row only when the local player's class differs from classCache; the initial -1
 * forces the first pass.
 */
#include "player/UIClassList.hpp"

#include "engine/Image.hpp"
#include "player/Player.hpp"

namespace tessera {

void UIClassList::Refresh() {
  const Player* p = Player::localPlayer();
  if (p == nullptr || p->currentClass.get() == classCache) return;
  classCache = p->currentClass.get();
  for (const Ref<Image>& i : images) {
    if (Image* image = i.get()) image->color = colorUnselected;
  }
  // The cast turns a negative class into a huge index, so this one test rejects both ends.
  if (static_cast<std::size_t>(classCache) < images.size()) {
    if (Image* image = images[static_cast<std::size_t>(classCache)].get()) image->color = colorSelected;
  }
}

}  // namespace tessera
