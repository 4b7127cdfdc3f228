/*
 * Shows or hides the panel each frame by the state of the entity looked up at start; no entity,
 * health at or below zero, or the DEAD state hides it.
 */
#include "world/HideOnDeath.hpp"

#include "engine/GameObject.hpp"
#include "engine/SpriteRenderer.hpp"
#include "world/Entity.hpp"

namespace tessera {

void HideOnDeath::Start() { entity = gameObject().GetComponentInParent<Entity>(); }

void HideOnDeath::Update() {
  GameObject* p = panel.get();
  if (p == nullptr) return;
  Entity* e = entity.get();
  if (e == nullptr || e->health() <= 0 || e->state() == "DEAD") {
    if (p->activeSelf()) p->SetActive(false);
    return;
  }
  if (p->activeSelf()) return;
  p->SetActive(true);
  ReenableRenderers(gameObject());
}

// Goes down the whole tree from this component's own object, and runs only when the panel
// reappears.
void HideOnDeath::ReenableRenderers(GameObject& root) {
  for (SpriteRenderer* s : root.GetComponents<SpriteRenderer>()) {
    if (!s->enabled()) s->setEnabled(true);
  }
  for (Transform* child : root.transform().children()) ReenableRenderers(child->gameObject());
}

}  // namespace tessera
