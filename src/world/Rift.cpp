/*
 * Turns the synced monster counts into a bar's x scale, redrawn only when the share changes.
 */
#include "world/Rift.hpp"

#include <algorithm>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "world/LocalPlayer.hpp"

namespace tessera {

float Rift::Progress() const {
  const std::int32_t total = totalMonster();
  if (total <= 0) return 1.0f;
  return std::clamp(static_cast<float>(totalMonsterSpawned()) / static_cast<float>(total), 0.0f, 1.0f);
}

void Rift::Update() {
  if (!LocalPlayer::Exists(game())) return;
  const float p = Progress();
  // cachePct starts at -1, which Progress never returns, so the first pass always draws. With 25
  // of 100 out, the scale becomes 0.75.
  if (p == cachePct) return;
  cachePct = p;
  if (GameObject* bar = scale.get()) bar->transform().setLocalScale({1.0f - p, 1.0f, 1.0f});
}

}  // namespace tessera
