/*
 * Describes how to assemble the monsters, NPCs, chests, ground items, popups and skill effect
 * objects, and registers those recipes with a scene. Register pairs names and asset ids with build
 * functions, then calls the world object, merchant place and skill registrations, so one call
 * covers them all. The creature builders share two steps: entity() adds the component with its
 * body, popups and sound source, and spriteChild() adds the visible child and fills in the
 * entity's animator and sprite. That order matters, because spriteChild() needs the entity that
 * entity() returns.
 */
#include "world/WorldTemplates.hpp"

#include <string>

#include "engine/Animator.hpp"
#include "engine/AudioSource.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/CircleCollider2D.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/Text.hpp"
#include "netcode/Guid.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "world/AggroArea.hpp"
#include "world/BuffSkillEffect.hpp"
#include "world/Chest.hpp"
#include "world/CurveVelocity.hpp"
#include "world/DestroyAfter.hpp"
#include "world/ItemDrop.hpp"
#include "world/MerchantPlace.hpp"
#include "world/Monster.hpp"
#include "world/MovementManager.hpp"
#include "world/NetworkName.hpp"
#include "world/Npc.hpp"
#include "world/PatreonList.hpp"
#include "world/SoundFootStep.hpp"
#include "world/OneTimeTargetSkillEffect.hpp"
#include "world/ProjectileSkillEffect.hpp"
#include "world/SkillTemplates.hpp"
#include "world/WorldObjectTemplates.hpp"

namespace tessera {

namespace {

constexpr const char* kMonsterAsset = "6d6f6e73-7465-4000-8000-000000000001";
constexpr const char* kNpcAsset = "6d6f6e73-7465-4000-8000-000000000002";
constexpr const char* kChestAsset = "6d6f6e73-7465-4000-8000-000000000003";
constexpr const char* kItemAsset = "6d6f6e73-7465-4000-8000-000000000004";
constexpr const char* kProjectileAsset = "6d6f6e73-7465-4000-8000-000000000005";
constexpr const char* kOneTimeAsset = "6d6f6e73-7465-4000-8000-000000000006";
constexpr const char* kBuffEffectAsset = "6d6f6e73-7465-4000-8000-000000000007";

void identity(GameObject& o, const char* asset) {
  // The asset string must be a well-formed id, as the parsed result is dereferenced unchecked.
  // Keep it the same constant that Register lists for the template.
  o.AddComponent<NetworkIdentity>().setAssetId(*Guid::Parse(asset));
  o.AddComponent<NetworkName>();
}

GameObject& child(GameObject& parent, std::string name) {
  return parent.scene().CreateObject(std::move(name), &parent.transform());
}

// What every entity template shares: feedback templates, a body to tap, a sprite and an
// animator on a child (so hiding the sprite never hides the entity), a sound source.
template <class E>
E& entity(GameObject& o, Scene& scene) {
  E& e = o.AddComponent<E>();
  auto& body = o.AddComponent<BoxCollider2D>();
  // Cells are found by flooring, so a creature at (3, 4) stands on the corner of its cell; the
  // offset centres its body on (3.5, 4.5).
  body.offset = {0.5f, 0.5f};
  // Both popups are looked up by name when an entity is built, so they have to be registered
  // before the first one is.
  e.damagePopupPrefab = scene.templates().FindByName(WorldTemplates::kDamagePopup);
  e.upPopupPrefab = scene.templates().FindByName(WorldTemplates::kUpPopup);
  e.audioSource = o.AddComponent<AudioSource>();
  return e;
}

// Sets both the entity's animator and its spriteEntity, so code that uses either during a build
// must come after this call.
SpriteRenderer& spriteChild(GameObject& o, Entity& e) {
  GameObject& s = child(o, "Sprite");
  e.animator = s.AddComponent<Animator>();
  SpriteRenderer& sprite = s.AddComponent<SpriteRenderer>();
  e.spriteEntity = sprite;
  return sprite;
}

void buildMonster(GameObject& o) {
  Scene& scene = o.scene();
  identity(o, kMonsterAsset);
  Monster& m = entity<Monster>(o, scene);
  MovementManager& move = o.AddComponent<MovementManager>();
  m.movementManager = move;
  m.hitSound = "sounds/world/Hit.wav";
  m.audioOnDead = "sounds/world/Death.wav";
  // The monster and its movement component each keep a reference to the other; a new builder that
  // moves creatures needs both assignments.
  move.entity = m;
  spriteChild(o, m);
  // Needs spriteChild() to have run, since that is what sets the animator dereferenced here.
  WorldTemplates::DeclareCreatureAnimator(*m.animator);
  GameObject& aggro = child(o, "AggroArea");
  auto& volume = aggro.AddComponent<CircleCollider2D>();
  volume.isTrigger = true;
  volume.offset = {0.5f, 0.5f};
  // Measured from the middle of the monster's cell, so the extra half tile reaches the far edge of
  // the last cell: a distance of 4 gives a radius of 4.5. The value is read once here, so changing
  // aggroDistance later does not by itself resize the circle.
  volume.radius = static_cast<float>(m.aggroDistance) + 0.5f;
  aggro.AddComponent<AggroArea>().owner = m;
  SoundFootStep::Attach(o, m);
}

void buildNpc(GameObject& o) {
  identity(o, kNpcAsset);
  spriteChild(o, entity<Npc>(o, o.scene()));
  // Empty on every NPC but the one that keeps the supporters' list.
  o.AddComponent<PatreonList>();
}

void buildChest(GameObject& o) {
  identity(o, kChestAsset);
  spriteChild(o, entity<Chest>(o, o.scene()));
}

void buildItem(GameObject& o) {
  identity(o, kItemAsset);
  ItemDrop& drop = o.AddComponent<ItemDrop>();
  auto& body = o.AddComponent<BoxCollider2D>();
  body.isTrigger = true;
  drop.itemCollider = body;
  // The picture and the amount sit on separate children, so either can be hidden or moved without
  // touching the item or its collider.
  GameObject& s = child(o, "Sprite");
  drop.itemSprite = s.AddComponent<SpriteRenderer>();
  drop.text = child(o, "Amount").AddComponent<Text>();
}

// Has no network identity, and Register lists it with an empty asset id: it is reached by name
// through the entity's damagePopupPrefab.
void buildDamagePopup(GameObject& o) {
  // The template's own colour: a blow dealt to someone else reads in orange.
  Text& text = child(o, "Text").AddComponent<Text>();
  text.color = Color::FromBytes(255, 120, 64);
  text.fontSize = 16;
  o.AddComponent<CurveVelocity>();
  o.AddComponent<DestroyAfter>().seconds = WorldTemplates::kDamagePopupSeconds;
}

void buildUpPopup(GameObject& o) {
  child(o, "Text").AddComponent<Text>();
  o.AddComponent<DestroyAfter>().seconds = WorldTemplates::kUpPopupSeconds;
}

void buildProjectile(GameObject& o) {
  identity(o, kProjectileAsset);
  ProjectileSkillEffect& p = o.AddComponent<ProjectileSkillEffect>();
  auto& body = o.AddComponent<CircleCollider2D>();
  body.isTrigger = true;
  body.radius = 0.25f;
  Animator& a = o.AddComponent<Animator>();
  // A projectile declares just its direction, not the creature set from DeclareCreatureAnimator.
  for (const char* f : {"DirectionX", "DirectionY"}) a.AddParameter(f, Animator::ParameterType::Float);
  p.animator = a;
  o.AddComponent<SpriteRenderer>();
}

void buildOneTime(GameObject& o) {
  identity(o, kOneTimeAsset);
  o.AddComponent<OneTimeTargetSkillEffect>();
  o.AddComponent<SpriteRenderer>();
}

void buildBuffEffect(GameObject& o) {
  identity(o, kBuffEffectAsset);
  o.AddComponent<BuffSkillEffect>();
  o.AddComponent<SpriteRenderer>();
}

}  // namespace

void WorldTemplates::DeclareCreatureAnimator(Animator& animator) {
  for (const char* b : {"MOVING", "STUNNED", "DEAD"}) animator.AddParameter(b, Animator::ParameterType::Bool);
  for (const char* f : {"LookX", "LookY", "LookXAttack", "LookYAttack"}) {
    animator.AddParameter(f, Animator::ParameterType::Float);
  }
  // An attack animation with a new name needs its trigger added to this list, or creature
  // animators will not declare it.
  for (const char* t : {"Attack", "Cast", "Guard", "Heal", "Nova", "Shoot", "Spin", "Stomp"}) {
    animator.AddParameter(t, Animator::ParameterType::Trigger);
  }
}

bool WorldTemplates::Register(Scene& scene) {
  TemplateRegistry& r = scene.templates();
  // The popups first: the entity templates point at them.
  const ObjectTemplate all[] = {
      {kDamagePopup, "", buildDamagePopup},
      {kUpPopup, "", buildUpPopup},
      {kMonster, kMonsterAsset, buildMonster},
      {kNpc, kNpcAsset, buildNpc},
      {kChest, kChestAsset, buildChest},
      {kItem, kItemAsset, buildItem},
      {kProjectile, kProjectileAsset, buildProjectile},
      {kOneTimeTargetEffect, kOneTimeAsset, buildOneTime},
      {kBuffEffect, kBuffEffectAsset, buildBuffEffect},
  };
  bool ok = true;
  for (const ObjectTemplate& t : all) {
    if (r.FindByName(t.name) == nullptr) r.Register(t);
    // A template that fails to register turns the result false, but the loop goes on and the rest
    // are still tried.
    ok &= r.FindByName(t.name) != nullptr;
  }
  // `&=` evaluates its right side even when ok is already false, so an earlier failure does not
  // stop these registrations.
  ok &= WorldObjectTemplates::Register(scene);
  ok &= MerchantPlace::RegisterTemplate(scene);
  // The call stands left of `&&` on purpose: with ok first, a failure above would skip the skill
  // templates altogether.
  return SkillTemplates::Register(scene) && ok;
}

}  // namespace tessera
