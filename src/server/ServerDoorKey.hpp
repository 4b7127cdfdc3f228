#pragma once

#include "world/DoorKey.hpp"

namespace tessera {

// The door as the server runs it: a player stepping on it passes or is told why not.
class ServerDoorKey : public DoorKey {
 public:
  void TriggerEvent(Entity& entity) override;
};

}  // namespace tessera
