#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Entity;

// Keeps an object on an entity; goes away with the entity or when it dies.
class FollowEntity : public Component {
 public:
  Ref<Entity> entity;

 protected:
  void Update() override;
};

}  // namespace tessera
