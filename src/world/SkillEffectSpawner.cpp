#include "world/SkillEffectSpawner.hpp"

#include "data/ScriptableSkill.hpp"
#include "engine/GameObject.hpp"
#include "engine/Quaternion.hpp"
#include "engine/Scene.hpp"
#include "world/Entity.hpp"
#include "world/FollowEntity.hpp"

namespace tessera {

namespace {
Quaternion rotationOf(double angle) {
  return angle < 0.0 ? Quaternion::identity() : Quaternion::AngleAxis(static_cast<float>(angle), {0.0f, 0.0f, 1.0f});
}

void follow(GameObject* effect, Entity& entity) {
  if (effect == nullptr) return;
  if (FollowEntity* f = effect->GetComponent<FollowEntity>()) f->entity = entity;
}
}  // namespace

GameObject* SkillEffectSpawner::SpawnEffectTarget(Scene& scene, const ScriptableSkill& skill, Vector2 position,
                                                  double angle) {
  if (skill.animationOnCaseTarget.empty()) return nullptr;
  return scene.Instantiate(skill.animationOnCaseTarget, Vector3{position.x, position.y, 0.0f}, rotationOf(angle));
}

GameObject* SkillEffectSpawner::SpawnEffectTargetEntity(const ScriptableSkill& skill, Entity& target, double angle) {
  GameObject* effect = SpawnEffectTarget(target.scene(), skill, target.position2D(), angle);
  follow(effect, target);
  return effect;
}

GameObject* SkillEffectSpawner::SpawnEffectCaster(const ScriptableSkill& skill, Entity& caster) {
  if (skill.animationOnCaseCaster.empty()) return nullptr;
  GameObject* effect = caster.scene().Instantiate(skill.animationOnCaseCaster, caster.transform().position());
  follow(effect, caster);
  return effect;
}

}  // namespace tessera
