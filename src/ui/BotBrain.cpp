#include "ui/BotBrain.hpp"

#include <cmath>
#include <limits>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "player/Player.hpp"
#include "ui/ClientApp.hpp"
#include "world/Monster.hpp"

namespace tessera {

namespace {

constexpr double kAttackEvery = 0.5;

Monster* nearestMonster(Scene& scene, Vector2 from, float reach) {
  Monster* best = nullptr;
  float bestDistance = reach;
  for (Monster* m : scene.FindObjectsOfType<Monster>()) {
    if (m->health() <= 0) continue;
    float d = Vector2::Distance(m->position2D(), from);
    if (d <= bestDistance) {
      bestDistance = d;
      best = m;
    }
  }
  return best;
}

}  // namespace

void BotBrain::Update(double seconds) {
  Game& game = client_.game();
  Game::Scope scope(game);
  Player* me = client_.localPlayer();
  if (me == nullptr) return;
  untilDecision_ -= seconds;
  untilAttack_ -= seconds;
  if (me->health() <= 0) {
    if (untilDecision_ <= 0.0) {
      me->CmdRespawn();
      ++actions_;
      untilDecision_ = 3.0;
    }
    return;
  }
  if (fightingId_ != 0 && untilAttack_ <= 0.0) {
    NetworkIdentity* id = NetworkClient::Of(game).spawned().Find(fightingId_);
    Monster* m = id != nullptr ? id->gameObject().GetComponent<Monster>() : nullptr;
    if (m == nullptr || m->health() <= 0) {
      fightingId_ = 0;
    } else {
      me->CmdUseSkill(static_cast<std::int32_t>(me->currentClassIndex()) * 3);
      ++actions_;
      untilAttack_ = kAttackEvery;
    }
  }
  if (untilDecision_ <= 0.0) Decide(game.random());
}

void BotBrain::Decide(Random& random) {
  Player* me = client_.localPlayer();
  untilDecision_ = 2.0 + random.Range(0.0f, 2.0f);
  if (fightingId_ != 0) return;
  if (Monster* m = nearestMonster(client_.game().scene(), me->position2D(), kFightReach)) {
    me->CmdSetTarget(m);
    fightingId_ = m->gameObject().GetComponent<NetworkIdentity>()->netId();
  } else {
    const Vector2 p = me->position2D();
    const Vector2 to{std::floor(p.x) + static_cast<float>(random.Range(-kWalkCells, kWalkCells + 1)) + 0.5f,
                     std::floor(p.y) + static_cast<float>(random.Range(-kWalkCells, kWalkCells + 1)) + 0.5f};
    me->CmdSetNewDestination(to);
  }
  ++actions_;
}

}  // namespace tessera
