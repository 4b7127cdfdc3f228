/*
 * Matches the bubble's visibility to the player's flag once a frame, calling SetActive only when
 * the two differ.
 */
#include "ui/UITypingBubble.hpp"

#include "engine/GameObject.hpp"
#include "player/Player.hpp"

namespace tessera {

void UITypingBubble::LateUpdate() {
  GameObject* b = bubble.get();
  const Player* player = gameObject().GetComponent<Player>();
  if (b == nullptr || player == nullptr) return;
  const bool typing = player->writing.get();
  if (b->activeSelf() != typing) b->SetActive(typing);
}

}  // namespace tessera
