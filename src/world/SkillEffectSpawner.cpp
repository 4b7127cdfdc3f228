/*
 * Creates a skill's effect objects through the skill itself and, for those shown on an entity,
 * binds them to it. An effect at a ground point is returned unbound.
 */
#include "world/SkillEffectSpawner.hpp"

#include "data/ScriptableSkill.hpp"
#include "engine/GameObject.hpp"
#include "world/AnimationEffect.hpp"
#include "world/Entity.hpp"
#include "world/FollowEntity.hpp"

namespace tessera {

namespace {
// Passes a null effect through, so callers can wrap the skill's result directly. Each component is
// optional. Binding happens right after creation because a follower without an entity goes at
// once.
GameObject* follow(GameObject* effect, Entity& entity) {
  if (effect == nullptr) return nullptr;
  if (FollowEntity* f = effect->GetComponent<FollowEntity>()) f->entity = entity;
  if (AnimationEffect* a = effect->GetComponent<AnimationEffect>()) a->target = entity;
  return effect;
}
}  // namespace

GameObject* SkillEffectSpawner::SpawnEffectTarget(Scene& scene, const ScriptableSkill& skill, Vector2 position,
                                                  double angle) {
  return skill.SpawnEffectTarget(scene, position, static_cast<float>(angle));
}

GameObject* SkillEffectSpawner::SpawnEffectTargetEntity(const ScriptableSkill& skill, Entity& target, double angle) {
  return follow(skill.SpawnEffectTargetEntity(target.gameObject(), static_cast<float>(angle)), target);
}

GameObject* SkillEffectSpawner::SpawnEffectCaster(const ScriptableSkill& skill, Entity& caster) {
  return follow(skill.SpawnEffectCaster(caster.gameObject()), caster);
}

}  // namespace tessera
