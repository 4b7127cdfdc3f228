#include "ui/DemoScript.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <limits>

#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "player/Player.hpp"
#include "ui/ClientApp.hpp"
#include "world/ItemDrop.hpp"
#include "world/Monster.hpp"

namespace tessera {

namespace {

std::string cellText(Vector2 p) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "(%.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y));
  return buffer;
}

std::uint32_t netIdOf(const GameObject& o) {
  const NetworkIdentity* id = o.GetComponent<NetworkIdentity>();
  return id != nullptr ? id->netId() : 0;
}

template <class T>
T* spawnedAs(ClientApp& client, std::uint32_t netId) {
  if (netId == 0) return nullptr;
  NetworkIdentity* id = NetworkClient::Of(client.game()).spawned().Find(netId);
  return id != nullptr ? id->gameObject().GetComponent<T>() : nullptr;
}

}  // namespace

DemoScript::DemoScript(ClientApp& client, Transcript transcript, Limits limits)
    : client_(client), transcript_(std::move(transcript)), limits_(limits) {
  setActions({});
}

void DemoScript::setActions(Actions a) {
  if (!a.walk) a.walk = [](Player& p, Vector2 at) { p.CmdSetNewDestination(at); };
  if (!a.target) a.target = [](Player& p, Entity& e) { p.AskTarget(e); };
  // The class's first skill.
  if (!a.attack) a.attack = [](Player& p) { p.CmdUseSkill(static_cast<std::int32_t>(p.currentClassIndex()) * 3); };
  if (!a.respawn) a.respawn = [](Player& p) { p.CmdRespawn(); };
  if (!a.pickup) a.pickup = [](Player& p, ItemDrop& d) { p.CmdItemPickup(d.gameObject().GetComponent<NetworkIdentity>()); };
  actions_ = std::move(a);
}

void DemoScript::Mark(const std::string& moment) {
  if (moment_) moment_(moment);
}

const char* DemoScript::StepName(Step step) {
  switch (step) {
    case Step::Enter: return "enter";
    case Step::Walk: return "walk";
    case Step::Target: return "target";
    case Step::Fight: return "fight";
    case Step::Respawn: return "respawn";
    case Step::Loot: return "loot";
    case Step::Die: return "die";
    case Step::Done: return "done";
    case Step::Failed: return "failed";
  }
  return "?";
}

void DemoScript::Say(const std::string& line) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%6.1fs] ", clock_);
  if (transcript_) transcript_(stamp + line);
}

void DemoScript::Go(Step next) {
  step_ = next;
  stepTime_ = 0.0;
  huntSent_ = false;
  huntAt_ = 0.0;
  huntTries_ = 0;
  restTime_ = 0.0;
  approachTries_ = 0;
  approachAt_ = -1.0;
  respawnedAt_ = -1.0;
  reportedAt_ = 0.0;
  sinceAttack_ = limits_.attackEvery;  // the first attack goes out at once
}

void DemoScript::Fail(const std::string& reason) {
  if (finished()) return;
  failure_ = std::string(StepName(step_)) + ": " + reason;
  Say("FAILED " + failure_);
  step_ = Step::Failed;
}

bool DemoScript::TimedOut(double limit, const std::string& reason) {
  if (stepTime_ < limit) return false;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, " within %.0f s", limit);
  Fail(reason + seconds);
  return true;
}

void DemoScript::Update(double seconds) {
  if (finished()) return;
  clock_ += seconds;
  stepTime_ += seconds;
  lastStep_ = seconds;
  sinceAttack_ += seconds;
  Game::Scope scope(client_.game());
  if (step_ == Step::Enter) return Enter();
  Player* player = client_.localPlayer();
  if (player == nullptr) {
    const std::string why = client_.lastError();
    return Fail(why.empty() ? "the local player left the world" : why);
  }
  if (player->health() <= 0 && step_ != Step::Respawn) {
    Say("the player died at " + cellText(player->position2D()));
    diedOnPurpose_ = step_ == Step::Die;
    if (diedOnPurpose_) Mark("dead");
    resumeAfterRespawn_ = step_ == Step::Loot ? Step::Loot : diedOnPurpose_ ? Step::Done : Step::Target;
    respawnSent_ = false;
    return Go(Step::Respawn);
  }
  switch (step_) {
    case Step::Walk: return Walk(*player);
    case Step::Target: return Target(*player);
    case Step::Fight: return Fight(*player);
    case Step::Respawn: return Respawn(*player);
    case Step::Loot: return Loot(*player);
    case Step::Die: return Die(*player);
    default: return;
  }
}

void DemoScript::Enter() {
  if (client_.inWorld()) {
    Player* p = client_.localPlayer();
    Say("entered the world as '" + p->gameObject().name() + "' (" + Player::ClassName(p->currentClassIndex()) +
        ", level " + std::to_string(p->level()) + ") at " + cellText(p->position2D()));
    return Go(Step::Walk);
  }
  const std::string why = client_.lastError();
  if (!why.empty()) return Fail(why);
  TimedOut(limits_.enter, "the server did not put the player into the world");
}

void DemoScript::Walk(Player& player) {
  const bool moved = Vector2::Distance(player.position2D(), walkFrom_) >= 1.0f;
  // A tap may miss (a window that opened under it, a cell the server will not walk to): once the
  // player has stood still a while after it, it is tried again a quarter turn further round.
  const bool retry = walkSent_ && !moved && !player.IsMoving() && stepTime_ - walkAt_ >= kWalkRetrySeconds;
  if (!walkSent_ || retry) {
    if (!walkSent_) walkFrom_ = player.position2D();
    // Toward the nearest monster when one is in sight, so the walk also closes the distance.
    Vector2 direction{1.0f, 0.0f};
    if (Monster* m = NearestMonster(player)) {
      Vector2 d = m->position2D() - walkFrom_;
      if (d.magnitude() > 0.5f) direction = d.normalized();
    }
    for (int turn = 0; turn < walkTries_ % 4; ++turn) direction = {-direction.y, direction.x};
    const Cell goal = OpenCellNear(Cell::Of(walkFrom_ + direction * limits_.walkCells));
    const Vector2 to = goal.center();
    Say((walkSent_ ? "walking again from " : "walking from ") + cellText(player.position2D()) + " toward " + cellText(to));
    actions_.walk(player, to);
    walkSent_ = true;
    walkAt_ = stepTime_;
    ++walkTries_;
    return;
  }
  if (moved && !player.IsMoving()) {
    Say("walked to " + cellText(player.position2D()));
    return Go(Step::Target);
  }
  TimedOut(limits_.walk, "the server did not move the player after a destination was sent");
}

void DemoScript::Target(Player& player) {
  if (Resting(player)) return;
  Monster* monster = spawnedAs<Monster>(client_, monsterId_);
  if (monster == nullptr || !Alive(*monster)) {
    monster = NearestMonster(player);
    targetSent_ = false;
    // Much stronger monsters are left alone while the map knows where weaker ones live.
    if (monster != nullptr && monster->level() > player.level() + 1 && !client_.monsterSpawns().empty()) {
      monster = nullptr;
    }
    if (monster == nullptr) {
      HeadForMonsters(player);
      TimedOut(limits_.findMonster, "no living monster came in sight");
      return;
    }
    monsterId_ = netIdOf(monster->gameObject());
    monsterName_ = monster->gameObject().name();
    stepTime_ = 0.0;  // the wait for the confirmation starts now, not when the search began
  }
  // A tap that found another monster of the kind (they wander) started a fight all the same.
  if (auto* other = dynamic_cast<Monster*>(player.target());
      targetSent_ && other != nullptr && other != monster && Alive(*other) &&
      std::find(ignored_.begin(), ignored_.end(), netIdOf(other->gameObject())) == ignored_.end()) {
    Say("the player targeted " + other->gameObject().name() + " instead; fighting it");
    monster = other;
    monsterId_ = netIdOf(other->gameObject());
    monsterName_ = other->gameObject().name();
  }
  // Asking for the target the player already has would clear it: the command toggles.
  if (player.target() == monster) {
    Say(targetSent_ ? "the server confirmed the target" : "already targeting " + monsterName_);
    Mark("target");
    damageSeen_ = false;
    fightStartHealth_ = monster->health();
    return Go(Step::Fight);
  }
  if (!targetSent_) {
    Say("targeting " + monsterName_ + " (level " + std::to_string(monster->level()) + ", health " +
        std::to_string(monster->health()) + ") at " + cellText(monster->position2D()));
    actions_.target(player, *monster);
    targetSent_ = true;
    targetAt_ = stepTime_;
  } else if (stepTime_ - targetAt_ >= 1.5) {
    // The server may have held this monster as the target already (a respawned monster keeps
    // its id), and the command toggles: asking again sets it.
    actions_.target(player, *monster);
    targetAt_ = stepTime_;
  }
  if (stepTime_ >= limits_.target) {
    // Another monster may do; the search's own limit still ends a session that finds none.
    if (ignored_.size() >= kMaxIgnored) return Fail("the server confirmed none of the targets asked for");
    Say("the server did not confirm " + monsterName_ + " as the target; looking for another");
    ignored_.push_back(monsterId_);
    monsterId_ = 0;
    targetSent_ = false;
    stepTime_ = 0.0;
  }
}

// A wounded player waits for its health to come back before the next fight, within a limit.
bool DemoScript::Resting(Player& player) {
  const bool wounded = player.health() < player.healthMax() * 7 / 10;
  if (!wounded || restTime_ >= limits_.rest) {
    if (resting_) Say("rested: health " + std::to_string(player.health()) + " of " + std::to_string(player.healthMax()));
    resting_ = false;
    return false;
  }
  if (!resting_) Say("resting before the next fight (health " + std::to_string(player.health()) + ")");
  resting_ = true;
  restTime_ += lastStep_;
  stepTime_ = 0.0;
  return true;
}

// With nothing in sight, walks toward the nearest of the weakest places the map says monsters
// live, in legs short enough for the server's path search, each ending on open ground.
void DemoScript::HeadForMonsters(Player& player) {
  const auto& spawns = client_.monsterSpawns();
  if (spawns.empty() || (huntSent_ && (player.IsMoving() || stepTime_ - huntAt_ < 3.0))) return;
  const Vector2 from = player.position2D();
  const ClientMapTiles::Spawn* best = nullptr;
  for (const auto& s : spawns) {
    if (best == nullptr || s.level < best->level ||
        (s.level == best->level && Vector2::Distance(s.position, from) < Vector2::Distance(best->position, from))) {
      best = &s;
    }
  }
  const Vector2 gap = best->position - from;
  if (gap.magnitude() < 1.0f) return;
  Vector2 leg = gap.magnitude() > limits_.legCells ? from + gap.normalized() * limits_.legCells : best->position;
  // A leg that failed is tried again a little to the side.
  if (huntSent_) leg = leg + Vector2{static_cast<float>((huntTries_ % 3) - 1) * 2.0f, static_cast<float>((huntTries_ / 3 % 3) - 1) * 2.0f};
  ++huntTries_;
  const Cell target = OpenCellNear(Cell::Of(leg));
  if (!huntSent_) Say("no monster in sight; heading for the monsters' ground at " + cellText(best->position));
  actions_.walk(player, target.center());
  huntSent_ = true;
  huntAt_ = stepTime_;
}

Cell DemoScript::OpenCellNear(Cell cell) const {
  for (int r = 0; r <= 4; ++r) {
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
        Cell c{cell.x + dx, cell.y + dy};
        if (!client_.blocked(c)) return c;
      }
    }
  }
  return cell;
}

std::size_t DemoScript::ItemsHeld(const Player& player) {
  std::size_t n = 0;
  for (const ItemSlot& slot : player.inventory.items()) n += slot.amount > 0 ? static_cast<std::size_t>(slot.amount) : 0;
  return n;
}

bool DemoScript::Alive(const Entity& e) { return e.health() > 0 && e.state() != "DEAD"; }

void DemoScript::Fight(Player& player) {
  Monster* monster = spawnedAs<Monster>(client_, monsterId_);
  if (monster == nullptr || !Alive(*monster)) {
    if (monster != nullptr) monsterAt_ = monster->position2D();
    Say(monsterName_ + " is dead");
    Mark("kill");
    goldBefore_ = player.gold();
    itemsBefore_ = ItemsHeld(player);
    return Go(Step::Loot);
  }
  // The command toggles: an ask that crossed the answer to the one before, or a rule of the
  // server's, can leave the player without its target. It is asked for again before the blows
  // go on, so a hit is always seen on the target frame.
  if (player.target() != monster) {
    Say("the player lost its target; asking for " + monsterName_ + " again");
    targetSent_ = false;
    return Go(Step::Target);
  }
  monsterAt_ = monster->position2D();
  // Melee reach: stand on a cell beside the monster, on the side the player comes from.
  const Vector2 gap = monsterAt_ - player.position2D();
  if (gap.magnitude() > limits_.reach && stepTime_ - approachAt_ >= 1.0) {
    Vector2 side = std::fabs(gap.x) >= std::fabs(gap.y) ? Vector2{gap.x < 0 ? 1.0f : -1.0f, 0.0f}
                                                         : Vector2{0.0f, gap.y < 0 ? 1.0f : -1.0f};
    // A side the server refused (another monster stands there) gives way to the next one.
    if (!player.IsMoving() && approachTries_ > 0) {
      for (int turn = 0; turn < approachTries_ % 4; ++turn) side = {-side.y, side.x};
    }
    actions_.walk(player, monsterAt_ + side);
    approachAt_ = stepTime_;
    ++approachTries_;
  } else if (gap.magnitude() <= limits_.reach) {
    approachTries_ = 0;
  }
  if (monster->health() != lastMonsterHealth_ || player.health() != lastPlayerHealth_) {
    if (stepTime_ - reportedAt_ >= 2.0) {
      Say(monsterName_ + " health " + std::to_string(monster->health()) + ", player health " +
          std::to_string(player.health()));
      reportedAt_ = stepTime_;
      lastMonsterHealth_ = monster->health();
      lastPlayerHealth_ = player.health();
    }
  }
  if (!damageSeen_ && monster->health() < fightStartHealth_) {
    damageSeen_ = true;
    Say(monsterName_ + " took damage: health " + std::to_string(monster->health()) + " of " +
        std::to_string(monster->healthMax()));
    Mark("damage");
    if (limits_.stopAfterDamage) {
      Say("demo complete");
      return Go(Step::Done);
    }
  }
  if (sinceAttack_ >= limits_.attackEvery) {
    sinceAttack_ = 0.0;
    actions_.attack(player);
  }
  TimedOut(limits_.fight, "the monster did not die (health " + std::to_string(monster->health()) + " of " +
                              std::to_string(monster->healthMax()) + ")");
}

void DemoScript::Respawn(Player& player) {
  if (player.health() > 0) {
    // The zone flags follow the position; they may arrive a moment after it.
    if (respawnedAt_ < 0.0) respawnedAt_ = stepTime_;
    if (diedOnPurpose_ && !player.inVillageArea() && stepTime_ - respawnedAt_ < 3.0) return;
    std::string where;
    if (diedOnPurpose_) where = player.inVillageArea() ? " in the village" : " outside the village";
    Say("respawned at " + cellText(player.position2D()) + where);
    if (diedOnPurpose_) {
      Mark("respawn");
      Say("demo complete");
    }
    return Go(resumeAfterRespawn_);
  }
  // The wait before the respawn is the server's; asking again now and then is harmless.
  if (!respawnSent_ || stepTime_ - approachAt_ >= 2.0) {
    if (!respawnSent_) Say("asking to respawn");
    actions_.respawn(player);
    respawnSent_ = true;
    approachAt_ = stepTime_;
  }
  TimedOut(limits_.respawn, "the server did not respawn the player");
}

void DemoScript::Loot(Player& player) {
  ItemDrop* drop = spawnedAs<ItemDrop>(client_, dropId_);
  if (pickupSent_ && drop == nullptr) {
    // The owner's state follows the drop's removal; give it a moment to arrive.
    const bool arrived = player.gold() != goldBefore_ || ItemsHeld(player) != itemsBefore_;
    if (!arrived && stepTime_ - pickedAt_ < 2.0) return;
    Say("picked up the loot: gold " + std::to_string(goldBefore_) + " -> " + std::to_string(player.gold()) +
        ", items held " + std::to_string(itemsBefore_) + " -> " + std::to_string(ItemsHeld(player)));
    Mark("loot");
    if (limits_.dieAfterLoot) return Go(Step::Die);
    Say("demo complete");
    return Go(Step::Done);
  }
  if (drop == nullptr) {
    drop = NearestDrop(player);
    if (drop == nullptr) {
      TimedOut(limits_.loot, "the monster left no loot to pick up");
      return;
    }
    dropId_ = netIdOf(drop->gameObject());
    pickupSent_ = false;
    lootWalkSent_ = false;
  }
  if (!lootWalkSent_) {
    Say("walking to " + drop->gameObject().name() + " at " + cellText(drop->dropPosition()));
    actions_.walk(player, drop->dropPosition());
    lootWalkSent_ = true;
  }
  const bool inReach = Vector2::Distance(player.position2D(), drop->dropPosition()) <= player.pickupRange;
  // Asked again now and then: the server drops a command that follows another too closely.
  const bool retry = pickupSent_ && stepTime_ - pickedAt_ >= 1.5;
  if ((!pickupSent_ || retry) && inReach && !player.IsMoving()) {
    if (!pickupSent_) Say("picking up " + drop->gameObject().name());
    actions_.pickup(player, *drop);
    pickupSent_ = true;
    pickedAt_ = stepTime_;
  }
  TimedOut(limits_.loot, "the server did not hand over the loot");
}

// Goes looking for a fight it cannot win: the strongest monster in sight, or the ground where
// the map keeps the strongest ones, and stays on it until the player falls.
void DemoScript::Die(Player& player) {
  if (stepTime_ < lastStep_ * 1.5) Say("looking for a monster too strong to beat");
  Monster* monster = spawnedAs<Monster>(client_, monsterId_);
  if (monster == nullptr || !Alive(*monster)) {
    monster = StrongestMonster(player);
    monsterId_ = monster != nullptr ? netIdOf(monster->gameObject()) : 0;
    targetSent_ = false;
    if (monster != nullptr) {
      monsterName_ = monster->gameObject().name();
      Say("going for " + monsterName_ + " (level " + std::to_string(monster->level()) + ")");
    }
  }
  if (monster == nullptr) {
    const auto& spawns = client_.monsterSpawns();
    if (!spawns.empty() && (!huntSent_ || (!player.IsMoving() && stepTime_ - huntAt_ >= 3.0))) {
      const ClientMapTiles::Spawn* best = &spawns.front();
      for (const auto& sp : spawns) {
        if (sp.level > best->level) best = &sp;
      }
      const Vector2 gap = best->position - player.position2D();
      const Vector2 leg = gap.magnitude() > limits_.legCells ? player.position2D() + gap.normalized() * limits_.legCells : best->position;
      actions_.walk(player, OpenCellNear(Cell::Of(leg)).center());
      huntSent_ = true;
      huntAt_ = stepTime_;
    }
  } else {
    if (player.target() != monster && (!targetSent_ || stepTime_ - targetAt_ >= 1.5)) {
      actions_.target(player, *monster);
      targetSent_ = true;
      targetAt_ = stepTime_;
    }
    const Vector2 gap = monster->position2D() - player.position2D();
    if (gap.magnitude() > limits_.reach && stepTime_ - approachAt_ >= 1.0) {
      actions_.walk(player, monster->position2D() - gap.normalized());
      approachAt_ = stepTime_;
    }
  }
  TimedOut(limits_.die, "the player did not fall");
}

// The highest-level living monster in sight, when it outclasses the player.
Monster* DemoScript::StrongestMonster(const Player& player) const {
  Monster* best = nullptr;
  for (Monster* m : client_.game().scene().FindObjectsOfType<Monster>()) {
    if (!Alive(*m) || m->level() <= player.level() + 2) continue;
    if (best == nullptr || m->level() > best->level()) best = m;
  }
  return best;
}

// The weakest living monster in sight, the nearest of those: a short fight a new character wins.
Monster* DemoScript::NearestMonster(const Player& player) const {
  Monster* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (Monster* m : client_.game().scene().FindObjectsOfType<Monster>()) {
    if (!Alive(*m) || std::find(ignored_.begin(), ignored_.end(), netIdOf(m->gameObject())) != ignored_.end()) continue;
    float d = Vector2::Distance(m->position2D(), player.position2D());
    if (best == nullptr || m->level() < best->level() || (m->level() == best->level() && d < bestDistance)) {
      bestDistance = d;
      best = m;
    }
  }
  return best;
}

ItemDrop* DemoScript::NearestDrop(const Player& player) const {
  ItemDrop* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  const std::uint32_t me = netIdOf(player.gameObject());
  for (ItemDrop* d : client_.game().scene().FindObjectsOfType<ItemDrop>()) {
    if (d->playerAttributionId() != 0 && d->playerAttributionId() != me) continue;
    float distance = Vector2::Distance(d->dropPosition(), player.position2D());
    if (distance < bestDistance) {
      bestDistance = distance;
      best = d;
    }
  }
  return best;
}

}  // namespace tessera
