/*
 * Passes an entity that triggers the door to PassageRules::Door().
 */
#include "server/ServerDoorKey.hpp"

#include "server/PassageRules.hpp"

namespace tessera {

void ServerDoorKey::TriggerEvent(Entity& entity) { PassageRules::Door(*this, entity); }

}  // namespace tessera
