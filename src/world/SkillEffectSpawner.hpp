#pragma once

#include "engine/Vector2.hpp"

namespace tessera {

class Entity;
class GameObject;
class Scene;
class ScriptableSkill;

// Shows a skill's effect objects on a client: the target effect at a point or on an entity,
// turned toward the target when the template asks, and the caster effect on the caster.
class SkillEffectSpawner {
 public:
  // `angle` < 0: no rotation; otherwise degrees about the axis facing the viewer.
  static GameObject* SpawnEffectTarget(Scene& scene, const ScriptableSkill& skill, Vector2 position, double angle);
  static GameObject* SpawnEffectTargetEntity(const ScriptableSkill& skill, Entity& target, double angle);
  static GameObject* SpawnEffectCaster(const ScriptableSkill& skill, Entity& caster);
};

}  // namespace tessera
