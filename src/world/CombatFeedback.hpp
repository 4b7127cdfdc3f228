#pragma once

#include <cstdint>
#include <string>

#include "data/DamageType.hpp"
#include "engine/Vector2.hpp"
#include "engine/Vector3.hpp"

namespace tessera {

class Entity;
class GameObject;
class Text;

// What a client shows when the server reports something about an entity: the floating
// numbers and texts, the hit blink and tilt, attack triggers, cast sounds, skill effects and
// corpses. The entity's remote-call handlers come here.
class CombatFeedback {
 public:
  static constexpr float kCritFontScale = 1.5f;
  static constexpr double kHitSeconds = 0.1;
  static constexpr float kHitBlend = 100.0f;
  static constexpr Vector2 kPopupOffset{0.5f, 1.5f};

  static void OnDamageReceived(Entity& entity, std::int32_t amount, DamageType type);
  static void ShowDamagePopup(Entity& entity, std::int32_t amount, DamageType type);
  // `levelUpSound` is a player's; other entities pass none.
  static void ShowUpPopup(Entity& entity, const std::string& text, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                          const std::string& levelUpSound = {});
  static void TriggerAttack(Entity& entity, const std::string& animationTrigger);
  static void PlayTriggerAnim(Entity& entity, const std::string& nameAnim);
  static void TriggerSound(Entity& entity, const std::string& spellName);
  static void SpawnEffect(Entity& entity, std::int32_t indexSpell, Vector2 position);
  static void SpawnEffectTarget(Entity& entity, std::int32_t indexSpell, Entity* entityTarget);
  static void DeadObject(Entity& entity, Vector2 position);

  // The quadratic Bezier point of p0, p1, p2 at t (clamped to [0, 1]).
  static Vector3 GetPointDamagePopup(Vector3 p0, Vector3 p1, Vector3 p2, float t);
  // The text of a number of that type ("" for a type whose text the template keeps).
  static std::string DamageText(std::int32_t amount, DamageType type);

  static void HitBlink(Entity& entity);
  static void HitTilt(Entity& entity);

 private:
  static void StyleDamageText(Entity& entity, Text& text, std::int32_t amount, DamageType type);
};

}  // namespace tessera
