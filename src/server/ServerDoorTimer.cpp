/*
 * Passes an entity that triggers the door to PassageRules::DoorTimerPass().
 */
#include "server/ServerDoorTimer.hpp"

#include "server/PassageRules.hpp"

namespace tessera {

void ServerDoorTimer::TriggerEvent(Entity& entity) { PassageRules::DoorTimerPass(*this, entity); }

}  // namespace tessera
