#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Image;
class Player;
class SpellJoystick;
class UILaunchSkill;

// Casting from the keyboard and the attack joystick: keys 1, 2 and 3 are the current class's
// attack, spell and extra spell; releasing the attack joystick attacks the target. On the
// desktop a click on the current target attacks it too (a tap on a touch screen keeps
// dropping the target, as a tap does).
class UICastInput : public Component {
 public:
  Ref<SpellJoystick> attackJoystick;
  Ref<Image> attackImage;  // the attack's picture, greyed while it cannot be cast
  Ref<UILaunchSkill> spell;
  Ref<UILaunchSkill> spellExtra;

  // The class's first skill at the target; false when the local checks refuse it.
  static bool Attack(Player& player);

 protected:
  void Start() override;
  void Update() override;

 private:
  void RefreshAttackImage(const Player& player);
};

}  // namespace tessera
