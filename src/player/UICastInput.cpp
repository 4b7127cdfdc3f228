/*
 * Polls keys and the attack joystick once per update and turns them into casts for the local
 * player. Attacks go straight to Player::TryUseSkill, while the two spells are passed on to their
 * launch buttons.
 */
#include "player/UICastInput.hpp"

#include "data/ScriptableSkill.hpp"
#include "engine/Image.hpp"
#include "engine/Input.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/SpellJoystick.hpp"
#include "player/UILaunchSkill.hpp"

namespace tessera {

// Skill indexes run in groups of three per class, the attack first: class 2 attacks with skill 6.
bool UICastInput::Attack(Player& player) { return player.TryUseSkill(3 * player.currentClass.get()); }

void UICastInput::Start() {
  // The lambda captures nothing, so the registered hook does not depend on this component staying
  // alive.
  PlayerRegistry::of(game()).castAtTarget = [](Player& player) { return Attack(player); };
}

void UICastInput::Update() {
  Player* p = Player::localPlayer();
  if (p == nullptr) return;
  RefreshAttackImage(*p);
  // Placed after the image refresh, so the attack picture keeps updating while a dead player's
  // input is ignored.
  if (p->health() <= 0) return;
  const Input& input = Input::of(game());
  if (input.GetKeyDown(KeyCode::Alpha1)) Attack(*p);
  if (UILaunchSkill* s = spell.get(); s != nullptr && input.GetKeyDown(KeyCode::Alpha2)) s->Press();
  if (UILaunchSkill* s = spellExtra.get(); s != nullptr && input.GetKeyDown(KeyCode::Alpha3) && p->HasExtraSpell(p->currentClass.get())) {
    s->Press();
  }
  if (SpellJoystick* j = attackJoystick.get(); j != nullptr && j->releaseJoystick) {
    // Cleared before attacking, so one release gives one attempt even if the attack is refused.
    j->releaseJoystick = false;
    Attack(*p);
  }
}

void UICastInput::RefreshAttackImage(const Player& player) {
  Image* image = attackImage.get();
  const Skill* skill = player.ClassSkill(0);
  const ScriptableSkill* data = skill != nullptr ? ScriptableSkill::Find(skill->hash) : nullptr;
  if (image == nullptr || data == nullptr) return;
  image->sprite = skill->IsReady(player.networkTime()) ? data->image : data->imageCooldown;
}

}  // namespace tessera
