#pragma once

#include "world/Teleporter.hpp"

namespace tessera {

// The teleporter as the server runs it: a player stepping on it passes or is told why not.
class ServerTeleporter : public Teleporter {
 public:
  void TriggerEvent(Entity& entity) override;
};

}  // namespace tessera
