/*
 * Turns reports about an entity into things seen and heard on a client. Entity's remote-call
 * handlers enter here; a damage report passes through OnDamageReceived, which shows a number,
 * blinks a monster's sprite and tilts the entity. Popups are instantiated from the entity's own
 * templates, then given their text, colour and flight target. Timed effects are undone through the
 * game's scheduler, holding references that are checked again when the time comes. A missing
 * template, animator, sound or skill drops just that piece of feedback.
 */
#include "world/CombatFeedback.hpp"

#include <cmath>

#include "data/ScriptableSkill.hpp"
#include "engine/Animator.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Mathf.hpp"
#include "engine/Material.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "engine/SideGuard.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/Text.hpp"
#include "world/CurveVelocity.hpp"
#include "world/Entity.hpp"
#include "world/Monster.hpp"
#include "world/SkillEffectSpawner.hpp"

namespace tessera {

namespace {
// Prefers the animator assigned to the entity and searches its children only when none is set; the
// result may still be null.
Animator* animatorOf(Entity& e) {
  if (Animator* a = e.animator.get()) return a;
  return e.gameObject().GetComponentInChildren<Animator>(true);
}

void playOnce(Entity& e, const std::string& clip) {
  AudioSource* source = e.audioSource.get();
  if (source != nullptr && !clip.empty()) source->PlayOneShot(clip);
}

// An entity at (4, 2) gets its popup at (4.5, 3.5).
Vector3 popupPoint(const Entity& e) {
  Vector2 p = e.position2D();
  return {p.x + CombatFeedback::kPopupOffset.x, p.y + CombatFeedback::kPopupOffset.y, 0.0f};
}

Color colour(int r, int g, int b) { return Color::FromBytes(r, g, b); }
}  // namespace

void CombatFeedback::OnDamageReceived(Entity& entity, std::int32_t amount, DamageType type) {
  // A hidden administrator gives nothing away.
  if (entity.adminHide()) return;
  ShowDamagePopup(entity, amount, type);
  HitTilt(entity);
}

std::string CombatFeedback::DamageText(std::int32_t amount, DamageType type) {
  std::string n = std::to_string(amount);
  switch (type) {
    // Texts are drawn as they stand, never read as markup: a miss says so in plain words.
    case DamageType::Miss: return "Miss";
    case DamageType::Experience: return n + "xp";
    case DamageType::Stamina: return "+" + n;
    case DamageType::HealCrit: return {};
    default: return n;
  }
}

// A critical heal keeps both the text and the colour of its template. Normal and critical hits are
// recoloured only on the local player, so numbers over others keep the template's colour, while
// the larger critical font applies to everyone.
void CombatFeedback::StyleDamageText(Entity& entity, Text& text, std::int32_t amount, DamageType type) {
  if (type != DamageType::HealCrit) text.text = DamageText(amount, type);
  const bool local = entity.isLocalPlayer();
  switch (type) {
    case DamageType::Normal:
      if (local) text.color = colour(255, 255, 255);
      break;
    case DamageType::Crit:
      if (local) text.color = colour(255, 255, 0);
      // A template size of 20 becomes 30; the rounding matters for odd sizes, since the font size
      // is whole.
      text.fontSize = Mathf::RoundToInt(static_cast<float>(text.fontSize) * kCritFontScale);
      break;
    case DamageType::Heal: text.color = colour(58, 241, 75); break;
    case DamageType::Experience: text.color = colour(217, 214, 26); break;
    case DamageType::Mana: text.color = colour(58, 90, 241); break;
    case DamageType::Stamina: text.color = colour(46, 197, 91); break;
    default: break;
  }
  if ((type == DamageType::Normal || type == DamageType::Crit) && local) playOnce(entity, entity.hitSound);
}

void CombatFeedback::ShowDamagePopup(Entity& entity, std::int32_t amount, DamageType type) {
  if (!RequireClient("System.Void Entity::ShowDamagePopup(System.Int32,DamageType)")) return;
  // Leaving here also skips the blink below, so an entity without a popup template never blinks
  // from a damage report. The tilt is separate and still happens.
  if (entity.damagePopupPrefab == nullptr) return;
  Scene& scene = entity.scene();
  GameObject& popup = scene.Instantiate(*entity.damagePopupPrefab, popupPoint(entity));
  if (Text* text = popup.GetComponentInChildren<Text>(true)) StyleDamageText(entity, *text, amount, type);
  if (type == DamageType::Normal || type == DamageType::Crit) HitBlink(entity);
  // Up and to a random side, never below the entity's height + 0.25.
  Vector2 n = entity.game().random().insideUnitCircle().normalized();
  // For an entity at (4, 2) and a direction of (0.6, -0.8), the end point is (4.6, 3.05): the
  // absolute value turns the downward direction up.
  Vector2 p = entity.position2D();
  if (CurveVelocity* curve = popup.GetComponentInChildren<CurveVelocity>(true)) {
    curve->endingPoint = {p.x + n.x, p.y + 0.25f + std::fabs(n.y)};
  }
}

// Only monsters blink, and only those with a sprite.
void CombatFeedback::HitBlink(Entity& entity) {
  auto* monster = dynamic_cast<Monster*>(&entity);
  SpriteRenderer* sprite = monster != nullptr ? monster->spritEntityRO() : nullptr;
  if (sprite == nullptr) return;
  sprite->material().SetFloat("_HitEffectBlend", kHitBlend);
  // The callback holds a Ref, not the raw pointer, because the sprite may be destroyed during the
  // 0.1 s before the blend is reset.
  Ref<SpriteRenderer> handle(sprite);
  Game& game = entity.game();
  game.scheduler().After(game.clock().time(), kHitSeconds, [handle] {
    if (SpriteRenderer* s = handle.get()) s->material().SetFloat("_HitEffectBlend", 0.0f);
  }, sprite->lifetime());
}

// Sets an absolute rotation and later returns to the identity, not to the rotation the entity had
// before the hit.
void CombatFeedback::HitTilt(Entity& entity) {
  entity.transform().setRotation(Entity::quaterionDamage);
  Ref<Entity> handle(entity);
  Game& game = entity.game();
  game.scheduler().After(game.clock().time(), kHitSeconds, [handle] {
    if (Entity* e = handle.get()) e->transform().setRotation(Entity::quaterionVirgin);
  }, entity.lifetime());
}

void CombatFeedback::ShowUpPopup(Entity& entity, const std::string& text, std::uint8_t r, std::uint8_t g,
                                 std::uint8_t b, const std::string& levelUpSound) {
  if (entity.upPopupPrefab != nullptr) {
    GameObject& popup = entity.scene().Instantiate(*entity.upPopupPrefab, popupPoint(entity));
    if (Text* t = popup.GetComponentInChildren<Text>(true)) {
      t->text = text;
      t->color = colour(r, g, b);
    }
  }
  // The sound does not depend on the popup template. An empty clip name, the default argument,
  // plays nothing.
  if (entity.isPlayer()) playOnce(entity, levelUpSound);
}

void CombatFeedback::TriggerAttack(Entity& entity, const std::string& animationTrigger) {
  if (Animator* a = animatorOf(entity)) a->SetTrigger(animationTrigger);
}

void CombatFeedback::PlayTriggerAnim(Entity& entity, const std::string& nameAnim) {
  // The local player plays its own cast animation as it casts.
  if (entity.isLocalPlayer()) return;
  if (Animator* a = animatorOf(entity)) a->SetTrigger(nameAnim);
}

void CombatFeedback::TriggerSound(Entity& entity, const std::string& spellName) {
  // The sound is looked up by skill name in the local catalogue, so only the name has to travel;
  // an unknown name is silent.
  const ScriptableSkill* skill = ScriptableSkill::Find(spellName);
  if (skill != nullptr) playOnce(entity, skill->castSound);
}

void CombatFeedback::SpawnEffect(Entity& entity, std::int32_t indexSpell, Vector2 position) {
  const ScriptableSkill* skill = ScriptableSkill::Find(indexSpell);
  if (skill == nullptr) return;
  // -1 marks an effect without orientation. It cannot be mistaken for a real angle, because
  // GetAngleWith returns values above 0 and up to 360.
  double angle = skill->dynamicOrientationTarget ? entity.GetAngleWith(position) : -1.0;
  SkillEffectSpawner::SpawnEffectTarget(entity.scene(), *skill, position, angle);
  SkillEffectSpawner::SpawnEffectCaster(*skill, entity);
}

void CombatFeedback::SpawnEffectTarget(Entity& entity, std::int32_t indexSpell, Entity* entityTarget) {
  if (entityTarget == nullptr) return;
  const ScriptableSkill* skill = ScriptableSkill::Find(indexSpell);
  if (skill == nullptr) return;
  // The angle is measured from the caster to the target, while the effect itself is attached to
  // the target entity.
  double angle = skill->dynamicOrientationTarget ? entity.GetAngleWith(entityTarget->position2D()) : -1.0;
  SkillEffectSpawner::SpawnEffectTargetEntity(*skill, *entityTarget, angle);
  SkillEffectSpawner::SpawnEffectCaster(*skill, entity);
}

void CombatFeedback::DeadObject(Entity& entity, Vector2 position) {
  if (entity.deadPrefab == nullptr) return;
  entity.scene().Instantiate(*entity.deadPrefab, Vector3{position.x, position.y, 0.0f});
}

// Blends the two legs first and then the two results. With (0, 0), (1, 2), (2, 0) and t = 0.5, the
// legs give (0.5, 1) and (1.5, 1), and the point is (1, 1).
Vector3 CombatFeedback::GetPointDamagePopup(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
  t = Mathf::Clamp01(t);
  return Mathf::Lerp(Mathf::Lerp(p0, p1, t), Mathf::Lerp(p1, p2, t), t);
}

}  // namespace tessera
