#include "server/ServerRandomChestManager.hpp"

#include <algorithm>

#include "data/ScriptableLoots.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkServer.hpp"
#include "server/ServerWorld.hpp"
#include "world/Chest.hpp"
#include "world/NetworkNow.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera {

void ServerRandomChestManager::SpawnChest() {
  if (pointsSpawn.empty()) return;
  Random& random = game().random();
  ServerWorld* world = ServerWorld::of(game());
  // A point no creature stands on, if a few tries find one.
  Vector2 at = pointsSpawn[static_cast<std::size_t>(random.Range(0, static_cast<std::int32_t>(pointsSpawn.size())))];
  for (int i = 0; i < 8 && world != nullptr && world->blockedByCreature(Cell::Of(at), nullptr); ++i) {
    at = pointsSpawn[static_cast<std::size_t>(random.Range(0, static_cast<std::int32_t>(pointsSpawn.size())))];
  }
  const bool rare = !setup.rareChests.empty() && random.value() < setup.rareChance;
  const std::string& name = rare ? setup.rareChests[static_cast<std::size_t>(random.Range(0, static_cast<std::int32_t>(setup.rareChests.size())))]
                                 : setup.chest;
  GameObject* o = scene().Instantiate(WorldTemplates::kChest, Vector3(at.x, at.y, 0.0f));
  Chest* chest = o != nullptr ? o->GetComponent<Chest>() : nullptr;
  if (chest == nullptr) {
    if (o != nullptr) scene().Destroy(*o);
    return;
  }
  o->setName(name);
  // A rare chest holds the loot of a few levels higher.
  const std::int32_t level = rare ? setup.level + 5 : setup.level;
  chest->setLevel(level);
  chest->respawn = false;
  if (const auto* drops = ScriptableLoots::GetDropForLevel(level)) chest->dropChances = *drops;
  NetworkServer::Of(game()).Spawn(*o);
  current_ = Ref<Chest>(*chest);
}

void ServerRandomChestManager::Update() {
  if (!game().serverActive()) return;
  const double now = NetworkNow::Of(game());
  if (current_) return;  // the chest stands, or lies open until it goes
  if (!waiting_) {
    // The first chest comes at once; each next one a while after the last has gone.
    waiting_ = true;
    nextChest_ = first_ ? now : now + setup.timer;
    first_ = false;
  }
  if (now < nextChest_) return;
  waiting_ = false;
  SpawnChest();
}

}  // namespace tessera
