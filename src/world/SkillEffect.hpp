#pragma once

#include "engine/Vector2.hpp"
#include "netcode/NetworkBehaviour.hpp"
#include "world/Entity.hpp"

namespace tessera {


// Base of the networked objects a skill leaves in the world: whom it is about, where it goes
// and who cast it.
class SkillEffect : public NetworkBehaviour {
 public:
  Entity* target() const;
  void setTarget(Entity* e);
  Vector2 vector2Target() const { return vector2Target_.get(); }
  void setVector2Target(Vector2 p) { vector2Target_.set(p); }
  Entity* caster() const;
  void setCaster(Entity* e);

 protected:
  // Server: removes the effect from every client.
  void DestroyEffect();
  // The centre of the target's collider bounds, or its position without a collider.
  Vector2 TargetCentre() const;

 private:
  SyncLevel syncLevel_{this};
  SyncRef<Entity> target_{this};
  SyncVar<Vector2> vector2Target_{this};
  SyncRef<Entity> caster_{this};
};

}  // namespace tessera
