/*
 * Runs the rift as a state machine that Update drives on an active server. TryOpen checks the
 * conditions and calls Open, which spawns the rift object and enters the Monsters phase; Advance
 * then moves through Golem and Boss, at most one phase per Update, until Close cleans up and
 * starts the cooldown. The rift object carries the spawn counters and the monster lists, so the
 * steps in between do nothing without currentRift. The golem and the boss are held by the manager
 * itself, outside those lists.
 */
#include "server/ServerRiftManager.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Collider2D.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/Player.hpp"
#include "server/PassageRules.hpp"
#include "server/ServerMonster.hpp"
#include "world/Boss.hpp"
#include "world/NbPlayerInZone.hpp"
#include "world/NetworkNow.hpp"
#include "world/Rift.hpp"
#include "world/SpawnerNetworkGob.hpp"
#include "world/WorldObjectTemplates.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera {

namespace {

// A reference whose entity is gone counts as down too, so a monster removed by other code cannot
// stall a phase.
bool down(const Ref<Entity>& r) {
  Entity* e = r.get();
  return e == nullptr || e->health() <= 0;
}

}  // namespace

bool ServerRiftManager::TryOpen(Player& player) {
  const double now = NetworkNow::Of(game());
  auto refuse = [&](const std::string& text) {
    player.TargetSoftPopup(PassageRules::kRefusalRed, PassageRules::kRefusalGreen, PassageRules::kRefusalBlue, text);
    return false;
  };
  if (phase_ != Phase::Closed) return refuse("The rift is already open");
  if (now < closedUntil_) {
    return refuse("The rift gathers strength: " + std::to_string(static_cast<long long>(std::ceil(closedUntil_ - now))) +
                  " more seconds");
  }
  NbPlayerInZone* zone = arena.get();
  // Without an arena the headcount is 0, so the rift then opens only if playersMin is 0 or less.
  const std::int32_t players = zone != nullptr ? zone->NetNbPlayer() : 0;
  if (players < setup.playersMin) {
    return refuse("The rift needs " + std::to_string(setup.playersMin) + " players in the hall");
  }
  Open();
  return true;
}

void ServerRiftManager::Open() {
  Vector2 at = positionBoss;
  GameObject* o = scene().Instantiate(prefabRift, Vector3(at.x, at.y, 0.0f));
  if (o == nullptr) return;
  Rift* rift = o->GetComponent<Rift>();
  if (rift == nullptr) {
    scene().Destroy(*o);
    return;
  }
  rift->monsters = {setup.monster};
  rift->transforms = positionSpawns;
  rift->level = setup.level;
  rift->setTotalMonster(setup.total);
  rift->setTotalMonsterSpawned(0);
  rift->riftManager = Ref<RiftManager>(static_cast<RiftManager&>(*this));
  rift->prefabTP = WorldObjectTemplates::kRiftBurst;
  // The rift is filled in before it is spawned, so it enters the network with its level and
  // counters already set.
  NetworkServer::Of(game()).Spawn(*o);
  currentRift = Ref<Rift>(*rift);
  phase_ = Phase::Monsters;
  nextMonster_ = 0;
  // A negative value means the arena is not known to be empty, so time from an earlier rift does
  // not count against this one.
  emptySince_ = -1.0;
  golemMob.clear();
  bossMob.reset();
  TellArena("The rift opens!");
}

// Ends the event for a victory and for an abandoned arena alike. Whatever is read from the rift,
// its monsters and its position for the burst, is used before the rift itself is destroyed. With a
// cooldown of 600 and the clock at 1000, TryOpen refuses until 1600.
void ServerRiftManager::Close(const std::string& message) {
  if (Rift* rift = currentRift.get()) {
    // What is still out goes back with the rift.
    for (const Ref<Entity>& m : rift->listMonster) {
      // Monsters may have been marked for destruction already, so those are passed over.
      if (Entity* e = m.get(); e != nullptr && !e->gameObject().destroyRequested()) NetworkServer::Of(game()).Destroy(e->gameObject());
    }
    // Where it stood, a last burst for whoever watches.
    if (!rift->prefabTP.empty()) {
      Vector3 at = rift->transform().position();
      if (GameObject* burst = scene().Instantiate(rift->prefabTP, at)) NetworkServer::Of(game()).Spawn(*burst);
    }
    NetworkServer::Of(game()).Destroy(rift->gameObject());
  }
  for (const Ref<Entity>& g : golemMob) {
    if (Entity* e = g.get(); e != nullptr && !e->gameObject().destroyRequested()) NetworkServer::Of(game()).Destroy(e->gameObject());
  }
  if (Entity* b = bossMob.get(); b != nullptr && !b->gameObject().destroyRequested()) NetworkServer::Of(game()).Destroy(b->gameObject());
  currentRift.reset();
  golemMob.clear();
  bossMob.reset();
  phase_ = Phase::Closed;
  closedUntil_ = NetworkNow::Of(game()) + setup.cooldown;
  TellArena(message);
}

void ServerRiftManager::TellArena(const std::string& message) {
  NbPlayerInZone* zone = arena.get();
  if (zone == nullptr) return;
  for (Entity* e : zone->PlayersInside()) {
    if (auto* p = dynamic_cast<Player*>(e)) p->TargetSoftPopup(190, 90, 250, message);
  }
}

Vector2 ServerRiftManager::RandomSpawnPoint() {
  if (positionSpawns.empty()) return positionBoss;
  auto i = static_cast<std::size_t>(game().random().Range(0, static_cast<int>(positionSpawns.size())));
  // The min keeps the index inside the list even if Range were to return its upper bound.
  return positionSpawns[std::min(i, positionSpawns.size() - 1)];
}

ServerMonster* ServerRiftManager::SpawnMonster(const std::string& name, std::int32_t level, Vector2 at,
                                                std::int32_t healthFactor) {
  GameObject* o = scene().Instantiate(WorldTemplates::kMonster, Vector3(at.x, at.y, 0.0f));
  auto* m = o != nullptr ? o->GetComponent<ServerMonster>() : nullptr;
  if (m == nullptr) return nullptr;
  m->configure(name, level, 3600.0f);
  m->respawn = false;  // a rift's monsters come once
  // The factor toughens the golem (3) and the boss (5); ordinary monsters pass 1 and keep their
  // configured health. Current health is raised along with the maximum, or the monster would start
  // wounded: 200 becomes 600 of 600 for the golem.
  if (healthFactor > 1) {
    m->setHealthMax(m->healthMax() * healthFactor);
    m->setHealth(m->healthMax());
  }
  NetworkServer::Of(game()).Spawn(*o);
  return m;
}

// Counting also prunes: the dead leave onlineMonsters here, while listMonster keeps them until
// ClearCorpses or Close removes the bodies.
std::size_t ServerRiftManager::AliveCount() {
  Rift* rift = currentRift.get();
  if (rift == nullptr) return 0;
  std::erase_if(rift->onlineMonsters, down);
  return rift->onlineMonsters.size();
}

void ServerRiftManager::SpawnMonsters() {
  Rift* rift = currentRift.get();
  if (rift == nullptr || rift->monsters.empty()) return;
  // Two limits apply: the total over the whole rift and the number alive at once. With a total of
  // 10 and 4 alive, four come at first, and each death lets one more out until ten have been
  // spawned. A failed spawn leaves the counter alone and is tried again on the next Update.
  while (rift->totalMonsterSpawned() < rift->totalMonster() && AliveCount() < static_cast<std::size_t>(setup.alive)) {
    const std::string& name = rift->monsters[nextMonster_++ % rift->monsters.size()];
    ServerMonster* m = SpawnMonster(name, rift->level, RandomSpawnPoint(), 1);
    if (m == nullptr) return;
    rift->listMonster.emplace_back(static_cast<Entity&>(*m));
    rift->onlineMonsters.emplace_back(static_cast<Entity&>(*m));
    rift->setTotalMonsterSpawned(rift->totalMonsterSpawned() + 1);
  }
}

// The dead of the rift lie a moment, then go: they never come back.
void ServerRiftManager::ClearCorpses() {
  Rift* rift = currentRift.get();
  if (rift == nullptr) return;
  const double now = NetworkNow::Of(game());
  std::erase_if(rift->listMonster, [&](const Ref<Entity>& r) {
    Entity* e = r.get();
    if (e == nullptr) return true;
    // The last combat time stands in for the moment of death, so a body goes once five seconds
    // have passed since then.
    if (e->health() > 0 || now - e->lastCombatTime() < kCorpseSeconds) return false;
    NetworkServer::Of(game()).Destroy(e->gameObject());
    return true;
  });
}

void ServerRiftManager::Advance() {
  Rift* rift = currentRift.get();
  if (rift == nullptr) return;
  switch (phase_) {
    case Phase::Monsters:
      SpawnMonsters();
      // Both conditions are needed: nobody may be alive for a moment while more monsters are still
      // to come.
      if (rift->totalMonsterSpawned() >= rift->totalMonster() && AliveCount() == 0) {
        if (!golemPrefab.empty()) {
          if (ServerMonster* g = SpawnMonster(golemPrefab, setup.level + 2, positionGolem, 3)) golemMob.emplace_back(static_cast<Entity&>(*g));
          TellArena("A golem steps out of the rift");
        }
        // The phase moves on even when no golem was spawned. An empty golemMob satisfies all_of on
        // the next Update, so the boss follows directly; in the same way, an empty bossMob counts
        // as down and closes the rift.
        phase_ = Phase::Golem;
      }
      break;
    case Phase::Golem:
      if (std::all_of(golemMob.begin(), golemMob.end(), down)) {
        if (!bossPrefab.empty()) {
          if (ServerMonster* b = SpawnMonster(bossPrefab, setup.level + 5, positionBoss, 5)) {
            bossMob = Ref<Entity>(static_cast<Entity&>(*b));
            // The master is a boss: the boss rules (and whoever reads isBoss) know it.
            auto& boss = b->gameObject().AddComponent<Boss>();
            boss.monster = Ref<Monster>(static_cast<Monster&>(*b));
            boss.nameShow = bossPrefab;
            auto& trail = b->gameObject().AddComponent<SpawnerNetworkGob>();
            trail.gob = WorldObjectTemplates::kRiftDust;
            trail.entity = bossMob;
          }
          TellArena("The master of the rift comes!");
        }
        phase_ = Phase::Boss;
      }
      break;
    case Phase::Boss:
      if (down(bossMob)) Close(bossPrefab.empty() ? "The rift closes" : "The master of the rift has fallen: the rift closes");
      break;
    case Phase::Closed:
      break;
  }
}

void ServerRiftManager::Update() {
  if (!game().serverActive() || phase_ == Phase::Closed) return;
  // If the rift object was destroyed elsewhere, the event just ends, since the later steps all
  // depend on it.
  if (!currentRift) {
    phase_ = Phase::Closed;
    return;
  }
  const double now = NetworkNow::Of(game());
  NbPlayerInZone* zone = arena.get();
  if (zone != nullptr && now >= nextHeadcount_) {
    nextHeadcount_ = now + 1.0;  // a walk over the scene: once a second is enough
    if (zone->NetNbPlayer() == 0) {
      if (emptySince_ < 0.0) emptySince_ = now;
      // The clock starts at the first empty headcount and is reset by the next one that finds a
      // player. If the arena is first seen empty at 100, the rift closes at the first headcount
      // from 130 on. Returning here skips the steps below, as Close has already dropped the rift.
      if (now - emptySince_ >= kEmptyArenaSeconds) return Close("The rift closes: no one is left to face it");
    } else {
      emptySince_ = -1.0;
    }
  }
  ClearCorpses();
  Advance();
}

}  // namespace tessera
