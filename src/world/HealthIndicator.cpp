/*
 * Copies the entity's health and mana percentages into the x scale of two fill bars and keeps the
 * panel hidden at zero health. The cached percentages avoid rescaling a bar whose value has not
 * changed.
 */
#include "world/HealthIndicator.hpp"

#include "engine/GameObject.hpp"
#include "engine/SpriteRenderer.hpp"
#include "world/Entity.hpp"
#include "world/LocalPlayer.hpp"

namespace tessera {

namespace {
void enableSprite(GameObject* o) {
  if (o == nullptr) return;
  if (SpriteRenderer* s = o->GetComponent<SpriteRenderer>()) s->setEnabled(true);
}

// The percentage becomes a fraction of full width: 45 gives an x scale of 0.45.
void scaleFill(GameObject* fill, std::int32_t pct) {
  if (fill != nullptr) fill->transform().setLocalScale({static_cast<float>(pct) / 100.0f, 1.0f, 0.0f});
}
}  // namespace

void HealthIndicator::ShowPanel() {
  GameObject* panel = m_Panel.get();
  // The renderers are switched on only as the panel goes from hidden to shown.
  if (panel == nullptr || panel->activeSelf()) return;
  panel->SetActive(true);
  enableSprite(panel);
  enableSprite(m_FillBar.get());
  enableSprite(m_FillBarMana.get());
}

void HealthIndicator::Update() {
  Entity* entity = m_Entity.get();
  // With no entity or no local player the panel stays as it was.
  if (entity == nullptr || !LocalPlayer::Exists(game())) return;
  if (entity->healthPct() == 0) {
    if (GameObject* panel = m_Panel.get(); panel != nullptr && panel->activeSelf()) panel->SetActive(false);
    return;
  }
  ShowPanel();
  if (entity->healthPct() != CacheHealthPct) {
    CacheHealthPct = entity->healthPct();
    scaleFill(m_FillBar.get(), CacheHealthPct);
  }
  if (m_FillBarMana && entity->manaPct() != CacheManaPct) {
    CacheManaPct = entity->manaPct();
    scaleFill(m_FillBarMana.get(), CacheManaPct);
  }
}

}  // namespace tessera
