/*
 * Runs a projectile from launch to removal. Fire creates the object on the server, fills in its
 * state and spawns it; from then on FixedUpdate moves it through Step on server and clients alike.
 * On the server, a hit comes either from arriving at goal() or, for a fixed-point shot, from
 * touching an attackable entity, and both paths end in Hit. Update only turns the visuals, and
 * only where a client is active.
 */
#include "world/ProjectileSkillEffect.hpp"

#include "engine/Animator.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Mathf.hpp"
#include "engine/Scene.hpp"
#include "engine/SideGuard.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkObjects.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/Entity.hpp"
#include "world/Utils.hpp"

namespace tessera {

Vector2 ProjectileSkillEffect::goal() const {
  Vector2 fixed = vector2Target();
  // Zero serves as "no fixed point", so a shot cannot be aimed at the exact world origin. With no
  // target either, the goal is the projectile's own position and it stays put.
  if (fixed != Vector2::zero()) return fixed;
  Entity* t = target();
  return t != nullptr ? t->position2D() : transform().position().xy();
}

ProjectileSkillEffect* ProjectileSkillEffect::Fire(Entity& caster, const ProjectileShot& shot) {
  if (!RequireServer("System.Void Entity::FireProjectile(ProjectileShot)")) return nullptr;
  Game& game = caster.game();
  const Transform& mount = caster.effectMount().transform();
  GameObject* object = game.scene().Instantiate(shot.projectile, mount.position(), mount.rotation());
  ProjectileSkillEffect* p = object != nullptr ? object->GetComponent<ProjectileSkillEffect>() : nullptr;
  if (p == nullptr) {
    // The template made an object without this component, so it is destroyed here rather than left
    // in the scene.
    if (object != nullptr) game.scene().Destroy(*object);
    return nullptr;
  }
  NetworkServer& server = NetworkServer::Of(game);
  NetworkIdentity* target = server.spawned().Find(shot.target);
  p->setTarget(target != nullptr ? target->gameObject().GetComponent<Entity>() : nullptr);
  p->setVector2Target(shot.vector2Target);
  p->setCaster(&caster);
  p->damage = shot.damage;
  p->size = shot.size;
  p->scriptableSkill = shot.skill;
  p->totalTarget = shot.totalTarget;
  // Spawning comes after target, caster and goal are set, because OnStartClient gives up when
  // target or caster is missing.
  server.Spawn(*object);
  return p;
}

void ProjectileSkillEffect::OnStartClient() {
  Entity* c = caster();
  if (target() == nullptr || c == nullptr) return;
  // The flight is restarted from the caster's mount as this client sees it.
  transform().setPosition(c->effectMount().transform().position());
  if (onSetInitialPosition) onSetInitialPosition();
}

void ProjectileSkillEffect::FixedUpdate() { Step(static_cast<float>(game().fixedDeltaTime())); }

void ProjectileSkillEffect::Step(float dt) {
  Entity* t = target();
  const bool server = isServer();
  if (t == nullptr || caster() == nullptr) {
    // Losing the target or caster ends the flight without a hit. A client only stops moving it and
    // leaves the removal to the server.
    if (server) DestroyEffect();
    return;
  }
  Vector2 g = goal();
  // At speed 25 and dt 0.02 this moves 0.5 units. MoveTowards stops at the goal instead of passing
  // it, so the arrival test below can succeed.
  Vector2 next = Mathf::MoveTowards(transform().position().xy(), g, speed * dt);
  transform().setPosition(next);
  if (server && Mathf::PositionsEqual(next, g)) Hit(*t);
}

void ProjectileSkillEffect::OnTriggerEnter2D(Collider2D& other) {
  // Shots that home on a target ignore whatever they touch on the way; they hit only on arrival.
  if (!isServer() || vector2Target() == Vector2::zero()) return;
  Entity* c = caster();
  Entity* entity = other.gameObject().GetComponentInParent<Entity>();
  if (c != nullptr && entity != nullptr && c->CanAttack(*entity)) Hit(*entity);
}

void ProjectileSkillEffect::Hit(Entity& entity) {
  // Arrival and a trigger can both report a hit before the object is gone; this check lets only
  // the first one count.
  if (gameObject().destroyRequested()) return;
  // The callback runs before the removal, so it can still read damage, skill and caster from the
  // projectile.
  if (onHit) onHit(*this, entity);
  DestroyEffect();
}

void ProjectileSkillEffect::Update() {
  if (!game().clientActive()) return;
  Vector2 self = transform().position().xy();
  if (Animator* a = animator.get()) {
    if (Entity* t = target()) {
      Vector2 d = t->position2D() - self;
      a->SetFloat("DirectionX", d.x);
      a->SetFloat("DirectionY", d.y);
    }
  }
  if (orientationDynamic) {
    float angle = Utils::GetAngleWith(Vector3(goal()), self);
    transform().setRotation(Quaternion::AngleAxis(angle, {0.0f, 0.0f, 1.0f}));
  }
}

}  // namespace tessera
