#pragma once

#include <cstdint>
#include <functional>

#include "data/SkillCaster.hpp"
#include "engine/Ref.hpp"
#include "engine/TriggerListener2D.hpp"
#include "world/SkillEffect.hpp"

namespace tessera {

class Animator;
class ScriptableSkill;

// A projectile flying from its caster to its target (or, direction only, to a fixed point).
// Clients fly it for show; the server flies it too and decides the hit.
class ProjectileSkillEffect : public SkillEffect, public TriggerListener2D {
 public:
  Ref<Animator> animator;
  float speed = 25.0f;  // world units per second
  float damage = 1.0f;
  std::int32_t size = 1;
  const ScriptableSkill* scriptableSkill = nullptr;
  std::int32_t totalTarget = 1;
  bool orientationDynamic = false;
  std::function<void()> onSetInitialPosition;
  // Server: what a hit does (the server's combat rule); the projectile goes away after it.
  std::function<void(ProjectileSkillEffect&, Entity&)> onHit;

  // Server: fires one projectile of a volley from the caster's effect mount and spawns it.
  // Returns the projectile, or nullptr when its template is unknown.
  static ProjectileSkillEffect* Fire(Entity& caster, const ProjectileShot& shot);

  // Where it flies: the fixed point, or the target while that is zero.
  Vector2 goal() const;
  // One physics step of `dt` seconds.
  void Step(float dt);

  void OnTriggerEnter2D(Collider2D& other) override;

 protected:
  void OnStartClient() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void Hit(Entity& entity);
};

}  // namespace tessera
