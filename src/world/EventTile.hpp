#pragma once

#include "engine/Component.hpp"

namespace tessera {

class Entity;

// Base of the components that react when a player steps on their cell (doors and the like).
// The base does nothing at any of its moments.
class EventTile : public Component {
 public:
  virtual void Register() {}
  virtual void TriggerEvent(Entity& entity) { (void)entity; }

 protected:
  void OnDestroy() override { Teardown(); }
  virtual void Teardown() {}
};

}  // namespace tessera
