/*
 * Mirrors the local player's health, mana, experience, stamina, level and gold into the HUD
 * widgets. The per-frame update runs Refresh, which reads the player, compares each value with its
 * cache and touches a widget only on a difference. Health and stamina go through helpers because
 * one change there feeds several widgets. Widget references are optional: an empty one is skipped
 * while its cache still moves on.
 */
#include "player/UIHealthMana.hpp"

#include "data/ExperienceRules.hpp"
#include "data/GoldAmount.hpp"
#include "engine/Image.hpp"
#include "engine/Slider.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"

namespace tessera {

// Bounds are tested from the top and belong to the upper band: 0.5 gives "200%EXP", 0.2 to just
// under 0.5 gives "50%EXP", less gives no text. StaminaColor uses the same bounds, so change both
// together.
const char* UIHealthMana::StaminaLabel(float share) {
  if (share >= 0.5f) return "200%EXP";
  if (share >= 0.2f) return "50%EXP";
  return "";
}

Color UIHealthMana::StaminaColor(float share) const {
  if (share >= 0.5f) return colorEnergy;
  if (share >= 0.2f) return colorNormal;
  return colorNoEnergy;
}

// A negative amount counts as 0 and reads "0b". Once gold is shown, silver is too, even at zero: 1
// gold and 3 bronze read "1g 0s 3b".
std::string UIHealthMana::GoldText(std::int64_t amount) {
  const GoldAmount g = GoldAmount::Split(amount < 0 ? 0 : amount);
  std::string out;
  if (g.gold > 0) out += std::to_string(g.gold) + "g ";
  if (g.gold > 0 || g.silver > 0) out += std::to_string(g.silver) + "s ";
  return out + std::to_string(g.bronze) + "b";
}

void UIHealthMana::Refresh() {
  Player* p = Player::localPlayer();
  // Set before the early return, so the panel also hides when there is no local player.
  if (GameObject* g = panel.get()) g->SetActive(p != nullptr);
  if (p == nullptr) return;
  RefreshHealth(*p);
  if (p->mana() != manaCache) {
    manaCache = p->mana();
    if (Slider* s = manaSlider.get()) s->SetValueWithoutNotify(p->ManaPercent());
  }
  const PlayerSyncToOwner* owner = p->syncToOwner();
  if (owner != nullptr) {
    const auto& tracks = owner->experienceSkillList.items();
    const std::int64_t xp = ExperienceRules::Track(tracks, ExperienceType::Normal).experience;
    if (xp != xpCache) {
      xpCache = xp;
      if (Slider* s = xpSlider.get()) s->SetValueWithoutNotify(ExperienceRules::ExperiencePercent(tracks));
    }
  }
  RefreshStamina(*p);
  if (p->level() != levelCache) {
    levelCache = p->level();
    if (Text* t = levelText.get()) t->text = "Lv." + std::to_string(levelCache);
  }
  if (p->gold() != goldCache) {
    goldCache = p->gold();
    if (Text* t = goldText.get()) t->text = GoldText(goldCache);
  }
}

void UIHealthMana::RefreshHealth(const Player& p) {
  // Both numbers are compared, since a new maximum changes the bar and the text even when health
  // stays the same.
  if (p.health() == healthCache && p.healthMax() == healthCacheMax) return;
  healthCache = p.health();
  healthCacheMax = p.healthMax();
  if (Slider* s = healthSlider.get()) s->SetValueWithoutNotify(p.HealthPercent());
  if (Text* t = healthStatus.get()) t->text = std::to_string(healthCache) + " / " + std::to_string(healthCacheMax);
}

void UIHealthMana::RefreshStamina(const Player& p) {
  if (p.stamina() == staminaCache) return;
  staminaCache = p.stamina();
  const float share = p.GetStaminaPct();
  if (Slider* s = staminaSlider.get()) s->SetValueWithoutNotify(share);
  if (Image* i = colorStamina.get()) i->color = StaminaColor(share);
  if (Text* t = staminaStatus.get()) t->text = StaminaLabel(share);
}

}  // namespace tessera
