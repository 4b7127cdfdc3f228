#pragma once

#include "engine/Ref.hpp"
#include "world/CellEvent.hpp"

namespace tessera {

class ServerRiftManager;

// The cell a player steps on to open a rift.
class ServerRiftAltar : public CellEvent {
 public:
  Ref<ServerRiftManager> manager;

  void TriggerEvent(Entity& entity) override;
};

}  // namespace tessera
