#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "data/ContentCatalogue.hpp"
#include "data/ScriptableObjectNonAlloc.hpp"

namespace tessera {

class ContentReader;
class GameObject;
class Scene;
class SkillCaster;
struct Vector2;

// Base of every skill template: what a cast costs, how far it reaches, what it shows.
// Read-only once loaded; the kinds add their own fields and rules.
class ScriptableSkill : public ScriptableObjectNonAlloc {
 public:
  std::string image;
  std::string imageCooldown;
  std::int32_t manaCosts = 0;  // for a player a percentage of its mana maximum
  float cooldown = 0.0f;       // seconds
  std::uint8_t range = 0;      // tiles
  std::string castSound;
  std::string animationName;   // trigger on the caster; empty = none
  bool dynamicOrientationTarget = false;
  std::string animationOnCaseTarget;  // effect templates
  std::string animationOnCaseCaster;
  std::int32_t classSkill = 0;

  virtual void Read(ContentReader& reader);
  virtual void Validate(ContentReader& reader) const;

  // Alive and able to pay the mana.
  virtual bool CheckSelf(const SkillCaster& caster) const;
  virtual bool CheckTarget(const SkillCaster& caster) const = 0;
  virtual bool Apply(SkillCaster& caster) const = 0;

  // A player pays a share of the mana maximum of its class level; everyone else the plain cost.
  std::int32_t getManaCost(const SkillCaster* caster) const;

  // The effects shown when the skill is cast; each does nothing (and returns null) without its
  // template. The caller makes a follower of the instance follow the entity it was placed on.
  // A negative angle keeps the effect unrotated; otherwise it turns about the axis facing the viewer.
  GameObject* SpawnEffectTarget(Scene& scene, Vector2 position, float angle) const;
  GameObject* SpawnEffectTargetEntity(const GameObject& object, float angle) const;
  GameObject* SpawnEffectCaster(const GameObject& caster) const;

  // The catalogue, loaded from ContentRoot()/skills on first use.
  static ContentCatalogue<ScriptableSkill>& catalogue();
  static const std::unordered_map<std::int32_t, const ScriptableSkill*>& dict() { return catalogue().dict(); }
  static const ScriptableSkill* Find(std::int32_t hash) { return catalogue().Find(hash); }
  static const ScriptableSkill* Find(std::string_view name) { return catalogue().Find(name); }
  // The template of a hash; throws std::out_of_range with the game's text when there is none.
  static const ScriptableSkill& Get(std::int32_t hash);
  static std::string DuplicateNameMessage(const std::string& name);
  static std::string MissingHashMessage(std::int32_t hash);
};

}  // namespace tessera
