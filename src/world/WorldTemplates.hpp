#pragma once

namespace tessera {

class Animator;
class Scene;

// The object templates of the world's creatures and loot: monster, NPC, chest, ground item,
// damage and text popups, and the skill effect objects. Server and client register the same
// set, so that a spawned object is built with the same networked components on both sides.
class WorldTemplates {
 public:
  static constexpr const char* kMonster = "Monster";
  static constexpr const char* kNpc = "Npc";
  static constexpr const char* kChest = "Chest";
  static constexpr const char* kItem = "Item";
  static constexpr const char* kDamagePopup = "DamagePopup";
  static constexpr const char* kUpPopup = "UpPopup";
  static constexpr const char* kProjectile = "Projectile";
  static constexpr const char* kOneTimeTargetEffect = "OneTimeTargetEffect";
  static constexpr const char* kBuffEffect = "BuffEffect";

  static constexpr float kDamagePopupSeconds = 1.0f;
  static constexpr float kUpPopupSeconds = 2.0f;

  // Registers every template not yet in the scene; true when all of them are there after.
  static bool Register(Scene& scene);

  // The parameters every creature's animator answers: the movement bools and facing floats the
  // late updates write, and a trigger per attack animation the skills of the content name.
  static void DeclareCreatureAnimator(Animator& animator);
};

}  // namespace tessera
