/*
 * Hands an entity that triggers a teleporter to the passage rules.
 */
#include "server/ServerTeleporter.hpp"

#include "server/PassageRules.hpp"

namespace tessera {

void ServerTeleporter::TriggerEvent(Entity& entity) { PassageRules::TeleporterPass(*this, entity); }

}  // namespace tessera
