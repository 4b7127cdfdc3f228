#include "world/SkillTemplates.hpp"

#include <cstdio>
#include <algorithm>
#include <functional>
#include <vector>

#include "data/AOEDamageSkill.hpp"
#include "data/BuffSkill.hpp"
#include "data/ScriptableSkill.hpp"
#include "data/SpawnArea.hpp"
#include "data/TargetDamageSkillSelect.hpp"
#include "data/TargetProjectileSkill.hpp"
#include "engine/Animator.hpp"
#include "engine/CircleCollider2D.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/StableHash.hpp"
#include "netcode/Guid.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "world/AnimationEffect.hpp"
#include "world/BuffSkillEffect.hpp"
#include "world/DestroyAfter.hpp"
#include "world/FollowEntity.hpp"
#include "world/NetworkName.hpp"
#include "world/ProjectileSkillEffect.hpp"
#include "world/SpawnedArea.hpp"

namespace tessera {

namespace {

// Above the creatures, so a bolt is never hidden behind the monster it flies at.
constexpr std::int32_t kEffectOrder = 50;

struct SpriteRule {
  std::string_view word;
  std::string_view sprite;
};

// The first rule whose word the name contains decides; names are the content's.
constexpr SpriteRule kSpriteRules[] = {
    {"Arrow", "Effects/Arrow"}, {"Fire", "Effects/Fireball"},   {"Explosion", "Effects/Fireball"},
    {"Bolt", "Effects/Fireball"}, {"Spit", "Effects/HolyBolt"}, {"Heal", "Effects/Heal"},
    {"Bless", "Effects/Heal"},  {"Shield", "Effects/HolyBolt"}, {"Haste", "Effects/HolyBolt"},
    {"Slash", "Effects/Slash"}, {"Whirl", "Effects/Slash"},
};

SpriteRenderer& sprite(GameObject& o, std::string_view name) {
  SpriteRenderer& s = o.AddComponent<SpriteRenderer>();
  s.sprite = SkillTemplates::SpriteFor(name);
  s.sortingOrder = kEffectOrder;
  return s;
}

void networked(GameObject& o, std::string_view name) {
  o.AddComponent<NetworkIdentity>().setAssetId(*Guid::Parse(SkillTemplates::AssetIdFor(name)));
  o.AddComponent<NetworkName>();
}

std::function<void(GameObject&)> projectile(std::string name) {
  return [name](GameObject& o) {
    networked(o, name);
    ProjectileSkillEffect& p = o.AddComponent<ProjectileSkillEffect>();
    p.orientationDynamic = name.find("Arrow") != std::string::npos;
    auto& body = o.AddComponent<CircleCollider2D>();
    body.isTrigger = true;
    body.radius = 0.25f;
    Animator& a = o.AddComponent<Animator>();
    for (const char* f : {"DirectionX", "DirectionY"}) a.AddParameter(f, Animator::ParameterType::Float);
    p.animator = a;
    sprite(o, name);
  };
}

std::function<void(GameObject&)> buffEffect(std::string name) {
  return [name](GameObject& o) {
    networked(o, name);
    o.AddComponent<BuffSkillEffect>();
    sprite(o, name);
  };
}

std::function<void(GameObject&)> area(std::string name) {
  return [name](GameObject& o) {
    networked(o, name);
    o.AddComponent<SpawnedArea>();
    sprite(o, name);
  };
}

// An effect shown on an entity follows it; one shown on a point of the ground has no entity to
// follow (a follower without one goes at once), so it gets none.
std::function<void(GameObject&)> castEffect(std::string name, bool follows) {
  return [name, follows](GameObject& o) {
    sprite(o, name);
    if (follows) o.AddComponent<FollowEntity>();
    o.AddComponent<DestroyAfter>().seconds = SkillTemplates::kCastEffectSeconds;
  };
}

// An effect on its caster (the whirl, the healing aura): it follows the caster, looks where the
// caster looks and vanishes with it when the caster falls.
std::function<void(GameObject&)> casterEffect(std::string name) {
  return [name](GameObject& o) {
    SpriteRenderer& drawn = sprite(o, name);
    o.AddComponent<FollowEntity>();
    Animator& a = o.AddComponent<Animator>();
    for (const char* f : {"LookX", "LookY"}) a.AddParameter(f, Animator::ParameterType::Float);
    auto& effect = o.AddComponent<AnimationEffect>();
    effect.animator = a;
    effect.animRenderer = drawn;
    o.AddComponent<DestroyAfter>().seconds = SkillTemplates::kCastEffectSeconds;
  };
}

}  // namespace

std::string SkillTemplates::SpriteFor(std::string_view name) {
  for (const SpriteRule& rule : kSpriteRules) {
    if (name.find(rule.word) != std::string_view::npos) return std::string(rule.sprite);
  }
  return "Effects/Hit";
}

std::string SkillTemplates::AssetIdFor(std::string_view name) {
  const auto hash = static_cast<std::uint32_t>(GetStableHashCode(name));
  char text[40];
  std::snprintf(text, sizeof text, "736b696c-6c00-4000-8000-0000%08x", hash);
  return text;
}

bool SkillTemplates::Register(Scene& scene) {
  std::vector<ObjectTemplate> wanted;
  auto want = [&](const std::string& name, bool isNetworked, std::function<void(GameObject&)> build) {
    if (!name.empty()) wanted.push_back({name, isNetworked ? AssetIdFor(name) : "", std::move(build)});
  };
  for (const ScriptableSkill* skill : ScriptableSkill::catalogue().all()) {
    // These kinds land on a point, so their target effect is shown on the ground.
    const bool onPoint = dynamic_cast<const TargetDamageSkillSelect*>(skill) != nullptr ||
                         dynamic_cast<const AOEDamageSkill*>(skill) != nullptr || dynamic_cast<const SpawnArea*>(skill) != nullptr;
    want(skill->animationOnCaseTarget, false, castEffect(skill->animationOnCaseTarget, !onPoint));
    want(skill->animationOnCaseCaster, false, casterEffect(skill->animationOnCaseCaster));
    if (const auto* volley = dynamic_cast<const TargetProjectileSkill*>(skill)) {
      want(volley->projectile, true, projectile(volley->projectile));
    }
    if (const auto* buff = dynamic_cast<const BuffSkill*>(skill)) want(buff->effect, true, buffEffect(buff->effect));
    if (const auto* spawn = dynamic_cast<const SpawnArea*>(skill)) want(spawn->gob, true, area(spawn->gob));
  }
  // A name the content uses both ways (the shield's cast effect and its buff's effect) is the
  // networked object: the server spawns it and the client must know it by its asset id.
  std::stable_partition(wanted.begin(), wanted.end(), [](const ObjectTemplate& t) { return !t.assetId.empty(); });
  TemplateRegistry& registry = scene.templates();
  bool ok = true;
  for (const ObjectTemplate& t : wanted) {
    if (registry.FindByName(t.name) == nullptr) registry.Register(t);
    ok &= registry.FindByName(t.name) != nullptr;
  }
  return ok;
}

}  // namespace tessera
