#pragma once

#include "world/DoorTimer.hpp"

namespace tessera {

// The door as the server runs it: a player stepping on it passes or is told why not.
class ServerDoorTimer : public DoorTimer {
 public:
  void TriggerEvent(Entity& entity) override;
};

}  // namespace tessera
