/*
 * Keeps a spell button in step with the local player and turns a press into a cast or the start of
 * point selection. Press sets the spellSelect flag in PlayerRegistry, UnselectPosition clears it,
 * and Refresh shows the hint from it on each Update.
 */
#include "player/UILaunchSkill.hpp"

#include "data/ScriptableSkill.hpp"
#include "engine/Button.hpp"
#include "engine/Image.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"

namespace tessera {

void UILaunchSkill::Refresh() {
  const PlayerRegistry& reg = PlayerRegistry::of(game());
  if (GameObject* hint = selectPosition.get()) hint->SetActive(reg.spellSelect);
  Player* p = Player::localPlayer();
  const Skill* skill = p == nullptr ? nullptr : p->ClassSkill(offset());
  const ScriptableSkill* data = skill == nullptr ? nullptr : ScriptableSkill::Find(skill->hash);
  // data is non-null only if both the player and the skill were found, so this test also guards
  // the two dereferences after it.
  const bool usable = data != nullptr && p->CastCheckSelf(*skill);
  if (Button* b = button.get()) b->interactable = usable;
  if (Image* i = image.get(); i != nullptr && data != nullptr) i->sprite = usable ? data->image : data->imageCooldown;
}

void UILaunchSkill::Press() {
  Player* p = Player::localPlayer();
  if (p == nullptr) return;
  if (p->currentClass.get() == 2) {
    PlayerRegistry& reg = PlayerRegistry::of(game());
    reg.spellSelect = true;
    reg.spellSelectOffset = offset();
  } else {
    p->TryUseSpell(offset());
  }
}

void UILaunchSkill::UnselectPosition() { PlayerRegistry::of(game()).spellSelect = false; }

}  // namespace tessera
