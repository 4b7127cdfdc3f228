/*
 * Runs a trap on the server and repeats its sprung look on clients. OnStartServer fixes the end
 * time and the tile, Update polls that tile until Spring marks the trap triggered, and a scheduled
 * AnimDestroy deals the damage and schedules the removal. The triggered flag stops Update from
 * springing it twice, and animationEnded_ stops the damage from being dealt twice.
 */
#include "world/AreaTrap.hpp"

#include "engine/Animator.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/Scheduler.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/StableHash.hpp"
#include "world/Entity.hpp"
#include "world/GridManager.hpp"
#include "world/NetworkNow.hpp"
#include "world/WorldTile.hpp"

namespace tessera {

bool AreaTrap::RegisterRemoteCalls() {
  return RemoteCallRegistry::RegisterClientRpc("AreaTrap", "RpcTrigger", &AreaTrap::HandleRpcTrigger);
}

void AreaTrap::Awake() {
  // The function-local static makes the registration run once, however many traps wake.
  static const bool registered = RegisterRemoteCalls();
  (void)registered;
}

void AreaTrap::OnStartServer() {
  // A lifetime of 30 started at network time 100 becomes the end time 130.
  timer = NetworkNow::Of(game()) + timer;
  started_ = true;
  if (currentWorldTile == nullptr) {
    if (GridManager* grid = GridManager::singleton()) currentWorldTile = grid->TileAt(Cell::Of(transform().position().xy()));
  }
}

void AreaTrap::Update() {
  // Until started_ is set, timer still holds a duration, which the check below would take for an
  // end time.
  if (!isServer() || !started_) return;
  if (!triggered && currentWorldTile != nullptr) {
    // An owner gone (logged out, destroyed) springs nothing: GetAttackableEntity wants one.
    if (Entity* victim = currentWorldTile->GetAttackableEntity(liveOwner())) {
      Spring(*victim);
      return;
    }
  }
  // A trap sprung just before its end stays until its animation is over, or its damage is lost.
  if (NetworkNow::Of(game()) > timer && (!triggered || animationEnded_)) DestroyNetworked();
}

void AreaTrap::Spring(Entity& victim) {
  triggered = true;
  RpcTrigger();
  target = Ref<Entity>(victim);
  // Called directly because HandleRpcTrigger returns early wherever the server runs.
  ShowSprung();
  Game& g = game();
  g.scheduler().After(g.clock().time(), animationSeconds, [this] { AnimDestroy(); }, lifetime());
}

void AreaTrap::AnimDestroy() {
  if (animationEnded_) return;
  animationEnded_ = true;
  if (!isServer()) return;
  // Owner and target are checked again: either may have gone while the animation played.
  Entity* owner = liveOwner();
  Entity* victim = target.get();
  if (owner != nullptr && victim != nullptr && victim->health() > 0 && !victim->gameObject().destroyRequested()) {
    owner->RpcSpawnEffectTarget(GetStableHashCode(spellName), victim);
    owner->DealDamageAt(victim, damage, cooldown, 1);
  }
  // Update may remove the trap sooner: with an end time of 130 and an animation over at 128, this
  // would fire at 133, but the end time passes first.
  Game& g = game();
  g.scheduler().After(g.clock().time(), kLingerSeconds, [this] { DestroyNetworked(); }, lifetime());
}

Entity* AreaTrap::liveOwner() const {
  Entity* owner = entityOwner.get();
  return owner != nullptr && !owner->gameObject().destroyRequested() ? owner : nullptr;
}

void AreaTrap::RpcTrigger() { SendClientRpc("AreaTrap", "RpcTrigger"); }

void AreaTrap::HandleRpcTrigger() {
  if (game().serverActive()) return;
  triggered = true;
  ShowSprung();
}

void AreaTrap::ShowSprung() {
  if (Animator* a = animator.get()) a->SetTrigger(kTrigger);
  if (SpriteRenderer* s = sprite.get(); s != nullptr && !spriteSprung.empty()) s->sprite = spriteSprung;
  // A server without a client skips the flash, which is a local object on each client.
  if (snapPrefab != nullptr && game().clientActive()) scene().Instantiate(*snapPrefab, transform().position());
}

}  // namespace tessera
