#include "player/UIMiniMap.hpp"

#include "player/Player.hpp"

namespace tessera {

void UIMiniMap::Refresh() {
  GameObject* map = mapPanel.get();
  if (map == nullptr) return;
  // Only the map hides: the component keeps running to show it again for the next player.
  Player* p = Player::localPlayer();
  map->SetActive(p != nullptr);
  if (p == nullptr) return;
  Vector2 at = p->position2D();
  map->transform().setPosition(Vector3(at.x, at.y, kDepth));
}

}  // namespace tessera
