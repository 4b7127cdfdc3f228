/*
 * Drives one bot through timers that Update counts down. Decide tries looting first, then
 * fighting, then roaming; during a fight Update also calls Fight directly whenever the attack
 * timer has run out. The current monster and drop are kept as net ids and looked up again on use,
 * so a despawned object is simply not found. The outcome is a Cmd call on the local player,
 * counted in actions_.
 */
#include "ui/BotBrain.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Random.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "player/Player.hpp"
#include "ui/ClientApp.hpp"
#include "world/ItemDrop.hpp"
#include "world/Monster.hpp"
#include "world/MovementManager.hpp"

namespace tessera {

namespace {

constexpr double kAttackEvery = 0.5;
constexpr double kTargetAgain = 1.5;  // the target command toggles: asked again only this late
// Seconds after which a fight is dropped, so a monster the bot cannot reach does not hold it
// forever.
constexpr double kGiveUpFight = 30.0;
constexpr int kLootTries = 8;
// Covers the neighbouring cells, at 1.0 to the side and about 1.41 diagonally, but not a cell two
// steps away.
constexpr float kBeside = 1.5f;

// Floor rounds down for negative values too: (3.7, -1.2) gives (3.5, -1.5).
Vector2 cellCenter(Vector2 p) { return {std::floor(p.x) + 0.5f, std::floor(p.y) + 0.5f}; }

bool none(Vector2 p) { return p.x == 0.0f && p.y == 0.0f; }

// Null for id 0, for an id that is no longer spawned and for an object without a T.
template <class T>
T* spawnedAs(Game& game, std::uint32_t netId) {
  if (netId == 0) return nullptr;
  NetworkIdentity* id = NetworkClient::Of(game).spawned().Find(netId);
  return id != nullptr ? id->gameObject().GetComponent<T>() : nullptr;
}

// Returns 0 without an identity, which spawnedAs reads as no object.
std::uint32_t netIdOf(const GameObject& o) {
  const NetworkIdentity* id = o.GetComponent<NetworkIdentity>();
  return id != nullptr ? id->netId() : 0;
}

}  // namespace

// A position of exactly (0, 0) counts as unset and passes the choice on to the next source, ending
// at the transform.
Vector2 BotBrain::PositionOf(const Entity& entity) {
  if (const MovementManager* m = entity.movementManager.get()) {
    if (!none(m->nextPosition())) return m->nextPosition();
    if (!none(m->actualDestination())) return m->actualDestination();
  }
  return entity.position2D();
}

void BotBrain::Update(double seconds) {
  Game& game = client_.game();
  Game::Scope scope(game);
  Player* me = client_.localPlayer();
  if (me == nullptr) return;
  untilDecision_ -= seconds;
  untilAttack_ -= seconds;
  untilTarget_ -= seconds;
  if (me->health() <= 0) {
    // Both goals are forgotten on death. The respawn request is repeated every 3 seconds until
    // health is above zero again.
    fightingId_ = 0;
    lootId_ = 0;
    if (untilDecision_ <= 0.0) {
      me->CmdRespawn();
      ++actions_;
      untilDecision_ = 3.0;
    }
    return;
  }
  if (fightingId_ != 0) {
    fightTime_ += seconds;
    // A fight that goes on skips the decision for this update; one that just ended falls through,
    // so Decide can pick something new at once.
    if (untilAttack_ <= 0.0 && Fight(*me)) return;
  }
  if (untilDecision_ <= 0.0) Decide(*me, game.random());
}

void BotBrain::Decide(Player& me, Random& random) {
  // Set before choosing, so the wait of 0.5 to 1 second holds whichever branch returns. The random
  // part spreads out bots that started together.
  untilDecision_ = 0.5 + random.Range(0.0f, 0.5f);
  if (Loot(me)) return;
  if (fightingId_ == 0) {
    if (Monster* m = NearestMonster(me)) {
      fightingId_ = netIdOf(m->gameObject());
      fightTime_ = 0.0;
      // Clearing both timers lets the Fight call below target and hit without waiting.
      untilTarget_ = 0.0;
      untilAttack_ = 0.0;
    }
  }
  if (fightingId_ != 0 && Fight(me)) return;
  Roam(me, random);
}

// Walks beside the monster it fights and hits it; false once the fight is over.
bool BotBrain::Fight(Player& me) {
  Monster* m = spawnedAs<Monster>(client_.game(), fightingId_);
  if (m == nullptr || m->health() <= 0 || fightTime_ > kGiveUpFight) {
    fightingId_ = 0;
    return false;
  }
  const Vector2 at = cellCenter(PositionOf(*m));
  const Vector2 mine = me.position2D();
  if (Vector2::Distance(at, mine) > kBeside) {
    // A walk in progress is left alone until the timer reaches -2.0, about 2.5 seconds after the
    // last walk order; then the bot aims anew, as the monster may have moved.
    if (!me.IsMoving() || untilAttack_ <= -2.0) {
      // The side nearest to the bot.
      Vector2 best = at;
      float bestDistance = 1e9f;
      // With the monster at (5.5, 5.5) and the bot at (2.5, 5.5), the cell (4.5, 5.5) wins at
      // distance 2.
      for (Vector2 d : {Vector2{1, 0}, Vector2{-1, 0}, Vector2{0, 1}, Vector2{0, -1}}) {
        Vector2 c{at.x + d.x, at.y + d.y};
        if (float dist = Vector2::Distance(c, mine); dist < bestDistance) {
          bestDistance = dist;
          best = c;
        }
      }
      WalkTo(me, best);
      untilAttack_ = kAttackEvery;
    }
    return true;
  }
  // The skill below is sent even if the target does not match yet; only the target command waits
  // for its own timer.
  if (me.target() != m) {
    if (untilTarget_ <= 0.0) {
      me.CmdSetTarget(m);
      ++actions_;
      untilTarget_ = kTargetAgain;
    }
  }
  // Class index 0 uses skill 0, index 1 skill 3 and index 2 skill 6.
  me.CmdUseSkill(static_cast<std::int32_t>(me.currentClassIndex()) * 3);
  ++actions_;
  untilAttack_ = kAttackEvery;
  return true;
}

// Picks up the nearest drop it may take, walking to it first; false when there is none.
bool BotBrain::Loot(Player& me) {
  // The chosen drop is kept between calls; once it has despawned, the nearest remaining one is
  // chosen.
  ItemDrop* drop = spawnedAs<ItemDrop>(client_.game(), lootId_);
  if (drop == nullptr) {
    lootId_ = 0;
    drop = NearestLoot(me);
    if (drop == nullptr) return false;
    lootId_ = netIdOf(drop->gameObject());
    lootTries_ = 0;
  }
  // Walking and pickup calls both count. Eight calls may act on a drop, and the ninth gives it up;
  // NearestLoot then skips it while it is among the last 64 given up.
  if (++lootTries_ > kLootTries) {
    givenUp_.push_back(lootId_);
    if (givenUp_.size() > 64) givenUp_.erase(givenUp_.begin());
    lootId_ = 0;
    return false;
  }
  const Vector2 at = drop->dropPosition();
  // Stops well inside the pickup range: a range of 2 is approached to within 1.5.
  if (Vector2::Distance(at, me.position2D()) > me.pickupRange * 0.75f) {
    WalkTo(me, cellCenter(at));
    return true;
  }
  me.CmdItemPickup(drop->gameObject().GetComponent<NetworkIdentity>());
  ++actions_;
  // Counts pickup requests, whether or not the item was received.
  ++pickups_;
  return true;
}

// Heads home in legs the path search can take, or wanders a few cells around it.
void BotBrain::Roam(Player& me, Random& random) {
  if (me.IsMoving()) return;
  const Vector2 p = me.position2D();
  if (home_ && Vector2::Distance(*home_, p) > kHomeRadius) {
    // From 30 cells away the leg covers 12 of them; within 12 cells it aims at home itself.
    Vector2 gap = *home_ - p;
    Vector2 leg = gap.magnitude() > kLegCells ? p + gap.normalized() * kLegCells : *home_;
    // A leg into a wall is tried again a little to the side next time.
    leg = leg + Vector2{static_cast<float>(random.Range(-2, 3)), static_cast<float>(random.Range(-2, 3))};
    WalkTo(me, cellCenter(leg));
    return;
  }
  WalkTo(me, cellCenter({p.x + static_cast<float>(random.Range(-kWalkCells, kWalkCells + 1)),
                         p.y + static_cast<float>(random.Range(-kWalkCells, kWalkCells + 1))}));
}

void BotBrain::WalkTo(Player& me, Vector2 to) {
  me.CmdSetNewDestination(to);
  ++actions_;
}

Monster* BotBrain::NearestMonster(Player& me) const {
  Monster* best = nullptr;
  // Starting at the reach and comparing with <= rules out anything farther, while a monster at
  // exactly that distance still counts.
  float bestDistance = kFightReach;
  const Vector2 from = me.position2D();
  for (const auto& [netId, identity] : NetworkClient::Of(client_.game()).spawned().all()) {
    Monster* m = identity->gameObject().GetComponent<Monster>();
    if (m == nullptr || m->health() <= 0) continue;
    // Much stronger monsters are left to others.
    if (m->level() > me.level() + 2) continue;
    if (float d = Vector2::Distance(PositionOf(*m), from); d <= bestDistance) {
      bestDistance = d;
      best = m;
    }
  }
  return best;
}

ItemDrop* BotBrain::NearestLoot(Player& me) const {
  ItemDrop* best = nullptr;
  float bestDistance = kLootReach;
  const Vector2 from = me.position2D();
  const std::uint32_t self = netIdOf(me.gameObject());
  for (const auto& [netId, identity] : NetworkClient::Of(client_.game()).spawned().all()) {
    ItemDrop* d = identity->gameObject().GetComponent<ItemDrop>();
    // An attribution of 0 leaves the drop open to anyone; otherwise it must be the bot's own net
    // id.
    if (d == nullptr || (d->playerAttribution() != 0 && d->playerAttribution() != self)) continue;
    if (std::find(givenUp_.begin(), givenUp_.end(), netId) != givenUp_.end()) continue;
    if (float dist = Vector2::Distance(d->dropPosition(), from); dist <= bestDistance) {
      bestDistance = dist;
      best = d;
    }
  }
  return best;
}

}  // namespace tessera
