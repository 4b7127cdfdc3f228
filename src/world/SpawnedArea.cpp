#include "world/SpawnedArea.hpp"

#include <vector>

#include "engine/Clock.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/Entity.hpp"
#include "world/GridManager.hpp"
#include "world/Utils.hpp"
#include "world/WorldRegistry.hpp"
#include "world/WorldTile.hpp"

namespace tessera {

double SpawnedArea::now() const { return game().clock().unscaledTime(); }

void SpawnedArea::Start() {
  started_ = true;
  end_ = now() + lifetime;
  nextTick_ = now();  // the first bite lands as the area appears
}

void SpawnedArea::Update() {
  if (!game().serverActive() || !started_) return;
  if (caster.get() == nullptr || now() >= end_) {
    End();
    return;
  }
  if (now() >= nextTick_) {
    nextTick_ = now() + tickSeconds;
    Tick();
  }
}

void SpawnedArea::Tick() {
  Entity* by = caster.get();
  GridManager* grid = WorldRegistry::of(game()).gridManager.get();
  if (by == nullptr || grid == nullptr) return;
  WorldTile* tile = grid->TileAt(Utils::CellOf(transform().position().xy()));
  if (tile == nullptr) return;
  ++ticks_;
  tile->GetAttackableListEntityInRange(radius, by);
  // The scratch list is shared by every query: take a copy before any hit runs another one.
  // The query walks out from the neighbours, so the area's own tile is asked first.
  std::vector<Entity*> victims;
  if (Entity* own = tile->GetAttackableEntity(by)) victims.push_back(own);
  for (Entity* e : WorldTile::entityListInRange) {
    if (victims.empty() || e != victims.front()) victims.push_back(e);
  }
  for (Entity* e : victims) {
    if (e != nullptr && e->health() > 0) by->DealDamageAt(e, damage, 0.0f, 1);
  }
}

void SpawnedArea::End() {
  if (gameObject().destroyRequested()) return;
  if (gameObject().GetComponent<NetworkIdentity>() != nullptr) {
    NetworkServer::Of(game()).Destroy(gameObject());
  } else {
    scene().Destroy(gameObject());
  }
}

}  // namespace tessera
