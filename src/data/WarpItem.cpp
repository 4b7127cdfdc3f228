#include "data/WarpItem.hpp"

#include "data/ContentReader.hpp"
#include "data/ItemUser.hpp"

namespace tessera {

void WarpItem::Read(ContentReader& r) {
  UsableItem::Read(r);
  position = r.Vec2("position");
}

void WarpItem::Use(ItemUser& player, int inventoryIndex) const {
  if (!ValidIndex(player, inventoryIndex)) return;
  UsableItem::Use(player, inventoryIndex);
  player.Warp(position);
  player.ClearTarget();
  // Used up, as the return scroll is: a scroll that stayed would carry its owner for ever.
  ConsumeOne(player, inventoryIndex);
}

}  // namespace tessera
