/*
 * Keeps each configured boss cycling through rising, fighting and falling, driven by Update()
 * while the server is active. setups, listBossData and live_ run parallel by index: Start() builds
 * the last two from the first, so it must come before the methods that take an index.
 * live_[i].alive is the manager's own record, and Update() compares it with the monster's real
 * state to choose between Fell(), Rise() and the fight helpers. The first rise creates the
 * monster; later ones reuse it as long as its reference still resolves.
 */
#include "server/ServerBossManager.hpp"

#include <algorithm>

#include "data/ItemDropChance.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/SoftPopupBroadcast.hpp"
#include "server/ServerMonster.hpp"
#include "server/ServerWorld.hpp"
#include "world/Boss.hpp"
#include "world/NetworkNow.hpp"
#include "world/WorldTemplates.hpp"
#include "world/WorldTile.hpp"

namespace tessera {

namespace {

// Returns null when no monster could be made, destroying an object that lacks the component.
// Spawning on the network is left to the caller, who can finish the setup first.
ServerMonster* SpawnMonster(Scene& scene, const std::string& name, std::int32_t level, Vector2 at) {
  GameObject* o = scene.Instantiate(WorldTemplates::kMonster, Vector3(at.x, at.y, 0.0f));
  auto* m = o != nullptr ? o->GetComponent<ServerMonster>() : nullptr;
  if (m == nullptr && o != nullptr) scene.Destroy(*o);
  if (m == nullptr) return nullptr;
  m->configure(name, level, 3600.0f);
  // On its tile at once, as the map's monsters are before the first tick.
  if (ServerWorld* world = ServerWorld::of(scene.game())) world->place(*m, Cell::Of(at));
  return m;
}

}  // namespace

ServerMonster* ServerBossManager::bossMonster(std::size_t i) const {
  if (i >= live_.size()) return nullptr;
  return dynamic_cast<ServerMonster*>(live_[i].monster.get());
}

void ServerBossManager::Start() {
  listBossData.clear();
  live_.assign(setups.size(), {});
  for (const BossSetup& s : setups) {
    BossData d;
    d.nameBoss = s.monster;
    d.nameShow = s.name;
    d.level = s.level;
    d.groupSize = s.groupSize;
    d.timerCombat = s.timerCombat;
    d.respawnTimerMin = s.respawnMin;
    d.respawnTimerMax = s.respawnMax + 1;  // the window's last second included
    d.spawnPosition = s.cell.center();
    d.activated = true;
    d.lootPct = s.lootPct;
    d.message = s.message;
    d.forceSpawn = true;  // the world starts with its bosses up
    listBossData.push_back(std::move(d));
  }
}

// Creates the boss only when no monster exists; one that came back by itself just has its records
// refreshed. If spawning fails, alive stays false and the next Update() tries again.
void ServerBossManager::Rise(std::size_t i, double now) {
  BossData& d = listBossData[i];
  const BossSetup& s = setups[i];
  ServerMonster* m = bossMonster(i);
  if (m == nullptr) {
    m = SpawnMonster(scene(), d.nameBoss, d.level, d.spawnPosition);
    if (m == nullptr) return;
    // Tougher for the group it is made for; its own respawn waits for this schedule.
    m->setHealthMax(m->healthMax() * (2 + d.groupSize));
    m->setHealth(m->healthMax());
    m->respawn = true;
    m->respawnTime = static_cast<float>(d.respawnTimerMax);
    m->setMiniBoss(true);
    for (ItemDropChance& drop : m->dropChances) drop.probability = std::min(1.0f, drop.probability + d.lootPct);
    auto& boss = m->gameObject().AddComponent<Boss>();
    boss.monster = Ref<Monster>(static_cast<Monster&>(*m));
    boss.babyMonster = scene().templates().FindByName(WorldTemplates::kMonster);
    boss.babyTimer = static_cast<float>(s.addEvery);
    boss.maxBaby = s.maxAdds;
    boss.lootPct = d.lootPct;
    boss.nameShow = d.nameShow;
    boss.bossManager = Ref<BossManager>(static_cast<BossManager&>(*this));
    NetworkServer::Of(game()).Spawn(m->gameObject());
    live_[i].monster = Ref<Entity>(static_cast<Entity&>(*m));
    d.boss = Ref<Boss>(boss);
  }
  live_[i].alive = true;
  live_[i].nextAdd = now + s.addEvery;
  d.forceSpawn = false;
  if (std::find(bossInLive.begin(), bossInLive.end(), d.nameShow) == bossInLive.end()) bossInLive.push_back(d.nameShow);
  if (!d.message.empty() && !d.messageSent) SoftPopupBroadcast::SendSoftPopupToEveryOne(d.message, false);
  d.messageSent = true;
}

// Runs once per death, because it clears alive, which Update() tests before calling it.
void ServerBossManager::Fell(std::size_t i, double now) {
  BossData& d = listBossData[i];
  live_[i].alive = false;
  std::erase(bossInLive, d.nameShow);
  d.ResetNextRespawn(now, game().random());
  // The monster comes back on the schedule's moment, not on its own timer.
  if (ServerMonster* m = bossMonster(i)) m->respawnTimeEnd = std::max(m->deathTimeEnd, static_cast<double>(d.nextRespawn));
  ClearAdds(i, true);
}

// Forgets adds that no longer exist and destroys the rest: every one when all is set, otherwise
// those dead and out of combat for kAddCorpseSeconds. An add already marked for destruction is
// only dropped from the list.
void ServerBossManager::ClearAdds(std::size_t i, bool all) {
  Boss* boss = listBossData[i].boss.get();
  if (boss == nullptr) return;
  const double now = NetworkNow::Of(game());
  std::erase_if(boss->listBaby, [&](const Ref<Monster>& r) {
    Monster* add = r.get();
    if (add == nullptr) return true;
    const bool lying = add->health() <= 0 && now - add->lastCombatTime() >= kAddCorpseSeconds;
    if (!all && !lying) return false;
    if (!add->gameObject().destroyRequested()) NetworkServer::Of(game()).Destroy(add->gameObject());
    return true;
  });
}

void ServerBossManager::CallAdds(std::size_t i, ServerMonster& boss, double now) {
  Boss* b = listBossData[i].boss.get();
  const BossSetup& s = setups[i];
  // Done before the early returns, so corpses are cleared even while the boss has no target.
  ClearAdds(i, false);
  if (b == nullptr || s.maxAdds <= 0 || boss.target() == nullptr || now < live_[i].nextAdd) return;
  // Moved on before the count, so a full group costs a whole interval: with addEvery 10, a check
  // at 50 leads to the next at 60.
  live_[i].nextAdd = now + s.addEvery;
  const auto up = std::count_if(b->listBaby.begin(), b->listBaby.end(), [](const Ref<Monster>& r) { return r && r->health() > 0; });
  if (up >= s.maxAdds) return;
  ServerWorld* world = ServerWorld::of(game());
  Cell at = world != nullptr ? world->randomWalkableNear(ServerWorld::cellOf(boss), 2) : ServerWorld::cellOf(boss);
  // Five levels below the boss but at least 1: a level 20 boss calls level 15, a level 3 boss
  // level 1.
  ServerMonster* add = SpawnMonster(scene(), s.add, std::max(1, s.level - 5), at.center());
  if (add == nullptr) return;
  add->respawn = false;  // called in once
  NetworkServer::Of(game()).Spawn(add->gameObject());
  add->OnAggro(boss.target());
  b->listBaby.emplace_back(static_cast<Monster&>(*add));
}

// A boss left alone for timerCombat seconds is whole again and sends its adds away: a fight
// cannot be won by wearing it down a little at a time.
void ServerBossManager::RecoverWhenLeftAlone(std::size_t i, ServerMonster& boss, double now) {
  const BossData& d = listBossData[i];
  // A timerCombat of 0 or less switches recovery off.
  if (d.timerCombat <= 0 || boss.target() != nullptr || now - boss.lastCombatTime() < d.timerCombat) return;
  if (boss.health() < boss.healthMax()) {
    boss.setHealth(boss.healthMax());
    boss.setMana(boss.manaMax());
  }
  // Outside the health test, so an unhurt boss loses its adds too.
  ClearAdds(i, true);
}

void ServerBossManager::Update() {
  if (!game().serverActive()) return;
  const double now = NetworkNow::Of(game());
  for (std::size_t i = 0; i < listBossData.size() && i < live_.size(); ++i) {
    BossData& d = listBossData[i];
    ServerMonster* m = bossMonster(i);
    const bool up = m != nullptr && m->health() > 0 && m->state() != "DEAD";
    if (live_[i].alive && !up) {
      Fell(i, now);
    } else if (!live_[i].alive && d.activated && (up || d.forceSpawn || (m == nullptr && now >= d.nextRespawn))) {
      // Reached when the monster is up again by itself, when the start forces it, or when no
      // monster is left and nextRespawn has passed. A corpse still present has to revive on its
      // own timer, which Fell() set.
      Rise(i, now);
    } else if (up) {
      CallAdds(i, *m, now);
      RecoverWhenLeftAlone(i, *m, now);
    }
  }
}

}  // namespace tessera
