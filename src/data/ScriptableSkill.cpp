/*
 * Loads the fields common to skill templates, works out what a cast costs and places its visual
 * effects. Read fills a template; the other instance methods are const and leave it unchanged. The
 * catalogue pairs kind names with factories, and Get looks a template up by hash, turning a
 * missing entry into an exception. CheckSelf tests mana with getManaCost, the same function
 * SkillCasting uses to charge it.
 */
#include "data/ScriptableSkill.hpp"

#include <cmath>
#include <stdexcept>

#include "data/AOEDamageSkill.hpp"
#include "data/AuraShield.hpp"
#include "data/BuffSkill.hpp"
#include "data/ContentReader.hpp"
#include "data/SkillCaster.hpp"
#include "data/SpawnArea.hpp"
#include "data/TargetDamageSkill.hpp"
#include "data/TargetDamageSkillSelect.hpp"
#include "data/TargetHealSkill.hpp"
#include "data/TargetProjectileSkill.hpp"
#include "engine/GameObject.hpp"
#include "engine/Mathf.hpp"
#include "engine/Quaternion.hpp"
#include "engine/Scene.hpp"

namespace tessera {

void ScriptableSkill::Read(ContentReader& r) {
  image = r.String("image");
  imageCooldown = r.String("imageCooldown");
  manaCosts = r.Int32("manaCosts", 0);
  cooldown = r.Float("cooldown", 0.0f);
  // A negative value is reported and replaced by 0, so StartCooldown cannot set an end that lies
  // before the cast.
  if (cooldown < 0.0f) {
    r.Error("cooldown", "must not be negative");
    cooldown = 0.0f;
  }
  range = r.UInt8("range", 0);
  castSound = r.String("castSound");
  animationName = r.String("animationName");
  dynamicOrientationTarget = r.Bool("dynamicOrientationTarget", false);
  animationOnCaseTarget = r.String("animationOnCaseTarget");
  animationOnCaseCaster = r.String("animationOnCaseCaster");
  classSkill = r.Int32("classSkill", 0);
}

void ScriptableSkill::Validate(ContentReader&) const {}

// Mana equal to the cost is enough. The caster is passed on so that a player is tested against its
// percentage, not the raw number.
bool ScriptableSkill::CheckSelf(const SkillCaster& caster) const {
  return caster.health() > 0 && caster.mana() >= getManaCost(&caster);
}

std::int32_t ScriptableSkill::getManaCost(const SkillCaster* caster) const {
  // Without a caster, or for a non-player, 20 means 20 mana; for a player it means 20 percent.
  if (manaCosts == 0 || caster == nullptr || !caster->isPlayer()) return manaCosts;
  // Single precision, as the shipped costs were tuned: 15 % of 200 is 30, not 29.
  const float share = static_cast<float>(manaCosts) / 100.0f;
  const float maxMana = static_cast<float>(caster->manaMaxForLevel(caster->actualClassStat()));
  // The share is of the maximum, not of the mana left. The fraction is dropped: 15 percent of 250
  // is 37.5 and costs 37.
  return Mathf::TruncToInt(share * maxMana);
}

namespace {

// A negative angle is a marker, not a turn the other way: -90 gives no rotation, so that direction
// has to be passed as 270.
Quaternion Facing(float angle) {
  return angle < 0.0f ? Quaternion::identity() : Quaternion::Euler(0.0f, 0.0f, angle);
}

}  // namespace

GameObject* ScriptableSkill::SpawnEffectTarget(Scene& scene, Vector2 position, float angle) const {
  if (animationOnCaseTarget.empty()) return nullptr;
  return scene.Instantiate(animationOnCaseTarget, Vector3{position.x, position.y, 0.0f}, Facing(angle));
}

GameObject* ScriptableSkill::SpawnEffectTargetEntity(const GameObject& object, float angle) const {
  if (animationOnCaseTarget.empty()) return nullptr;
  return object.scene().Instantiate(animationOnCaseTarget, object.transform().position(), Facing(angle));
}

GameObject* ScriptableSkill::SpawnEffectCaster(const GameObject& caster) const {
  if (animationOnCaseCaster.empty()) return nullptr;
  return caster.scene().Instantiate(animationOnCaseCaster, caster.transform().position());
}

namespace {
// Returning the base pointer gives the factories one signature, so they fit in one table.
template <class K>
std::unique_ptr<ScriptableSkill> Make() {
  return std::make_unique<K>();
}
}  // namespace

ContentCatalogue<ScriptableSkill>& ScriptableSkill::catalogue() {
  // Built on the first call and shared afterwards. A new kind needs its own entry here to have a
  // factory.
  static ContentCatalogue<ScriptableSkill> skills("skills", {
      {"TargetDamageSkill", Make<TargetDamageSkill>},
      {"TargetDamageSkillSelect", Make<TargetDamageSkillSelect>},
      {"TargetHealSkill", Make<TargetHealSkill>},
      {"AOEDamageSkill", Make<AOEDamageSkill>},
      {"TargetProjectileSkill", Make<TargetProjectileSkill>},
      {"SpawnArea", Make<SpawnArea>},
      {"AuraShield", Make<AuraShield>},
      {"BuffSkill", Make<BuffSkill>},
  }, &ScriptableSkill::DuplicateNameMessage);
  return skills;
}

const ScriptableSkill& ScriptableSkill::Get(std::int32_t hash) {
  const ScriptableSkill* skill = Find(hash);
  if (skill == nullptr) throw std::out_of_range(MissingHashMessage(hash));
  return *skill;
}

std::string ScriptableSkill::DuplicateNameMessage(const std::string& name) {
  return "Resources folder contains multiple ScriptableSkills with the name " + name +
         ". If you are using subfolders like 'Warrior/NormalAttack' and 'Archer/NormalAttack', then rename them "
         "to 'Warrior/(Warrior)NormalAttack' and 'Archer/(Archer)NormalAttack' instead.";
}

std::string ScriptableSkill::MissingHashMessage(std::int32_t hash) {
  return "There is no ScriptableSkill with hash=" + std::to_string(hash) +
         ". Make sure that all ScriptableSkills are in the Resources folder so they are loaded properly.";
}

}  // namespace tessera
