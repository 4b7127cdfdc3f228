#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/TriggerListener2D.hpp"

namespace tessera {

class Collider2D;
class Entity;

// The trigger volume around a monster: whoever walks in (or stays) is offered to its owner's
// aggro rule.
class AggroArea : public Component, public TriggerListener2D {
 public:
  Ref<Entity> owner;

  void OnTriggerEnter2D(Collider2D& other) override { Offer(other); }
  void OnTriggerStay2D(Collider2D& other) override { Offer(other); }

 private:
  void Offer(Collider2D& other);
  bool ownerLookedUp_ = false;
};

}  // namespace tessera
