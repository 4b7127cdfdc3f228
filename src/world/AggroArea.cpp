#include "world/AggroArea.hpp"

#include "engine/Collider2D.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "world/Entity.hpp"

namespace tessera {

void AggroArea::Offer(Collider2D& other) {
  if (!ownerLookedUp_) {
    ownerLookedUp_ = true;
    if (!owner) owner = gameObject().GetComponentInParent<Entity>();
  }
  // The aggro rule is the server's; clients see the same contacts every frame.
  if (!game().serverActive()) return;
  Entity* self = owner.get();
  Entity* entity = other.gameObject().GetComponentInParent<Entity>();
  if (self == nullptr || entity == nullptr || entity == self || entity->adminHide()) return;
  self->OnAggro(entity);
}

}  // namespace tessera
