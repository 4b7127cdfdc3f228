/*
 * Creates a skill's ground object from its template, fills in the trap or healing component it
 * finds, and then spawns it on the network.
 */
#include "world/AreaObjects.hpp"

#include "engine/Cell.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/AreaTrap.hpp"
#include "world/Entity.hpp"
#include "world/ObjectAreaHeal.hpp"

namespace tessera {

GameObject* AreaObjects::Place(Entity& owner, const Area& area) {
  Game& game = owner.game();
  if (!game.serverActive()) return nullptr;
  const Vector2 c = Cell::Of(area.position).center();
  GameObject* o = game.scene().Instantiate(area.gob, Vector3(c.x, c.y, 0.0f));
  if (o == nullptr) {
    game.log().warnf("{}: no object template '{}' to leave on the ground", area.spellName, area.gob);
    return nullptr;
  }
  // This must come before Spawn: AreaTrap::OnStartServer turns the trap's timer from a duration
  // into an end time, so a lifetime written later would be read as a moment in network time. The
  // result is not used, so an object that is neither trap nor healing area is spawned as well.
  Configure(*o, owner, area);
  NetworkServer::Of(game).Spawn(*o);
  return o;
}

bool AreaObjects::Configure(GameObject& o, Entity& owner, const Area& area) {
  bool known = false;
  if (auto* trap = o.GetComponent<AreaTrap>()) {
    trap->entityOwner = Ref<Entity>(owner);
    trap->networkId = owner.netId();
    trap->damage = area.amount;
    trap->spellName = area.spellName;
    if (area.lifetime > 0.0) trap->timer = area.lifetime;
    known = true;
  }
  if (auto* heal = o.GetComponent<ObjectAreaHeal>()) {
    heal->entityOwner = Ref<Entity>(owner);
    heal->heal = area.amount;
    if (area.lifetime > 0.0) heal->timer = area.lifetime;
    known = true;
  }
  return known;
}

}  // namespace tessera
