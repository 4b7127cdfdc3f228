/*
 * Scales a bar to its entity's health and colours a monster's bar by its target. Start fills in
 * references left empty, Refresh runs late in each frame, and fill and shown report the result to
 * other code.
 */
#include "player/UIInGameHealthBar.hpp"

#include "engine/Transform.hpp"
#include "player/Player.hpp"

namespace tessera {

void UIInGameHealthBar::Start() {
  if (!entity) {
    if (Entity* e = gameObject().GetComponentInParent<Entity>()) entity = Ref<Entity>(e);
  }
  if (!scale) scale = Ref<GameObject>(&gameObject());
}

float UIInGameHealthBar::fill() const {
  const GameObject* s = scale.get();
  return s != nullptr ? s->transform().localScale().x : 0.0f;
}

bool UIInGameHealthBar::shown() const {
  const Entity* e = entity.get();
  return e != nullptr && !e->isNpc() && !e->isChest() && e->health() > 0 && e->healthMax() > 0;
}

void UIInGameHealthBar::Refresh() {
  Entity* e = entity.get();
  Player* local = Player::localPlayer();
  if (e == nullptr || local == nullptr) return;
  if (e->healthPct() != cacheHealth) {
    cacheHealth = e->healthPct();
    // 45 percent health gives a horizontal scale of 0.45.
    if (GameObject* s = scale.get()) s->transform().setLocalScale({static_cast<float>(cacheHealth) / 100.0f, 1.0f, 1.0f});
  }
  // Kept outside the cache check, because the target can change while health does not.
  if (e->isMonster()) color = e->target() == local ? colorRed : colorGreen;
}

}  // namespace tessera
