#pragma once

#include <cstdint>
#include <string>

#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Image;
class Player;
class Slider;
class Text;

// The local player's own bars: health with its numbers, mana, experience and stamina, plus the
// level and the gold beside them. Each value is written only when it changed (caches at -1).
class UIHealthMana : public Component {
 public:
  Ref<GameObject> panel;
  Ref<Slider> healthSlider;
  Ref<Text> healthStatus;
  Ref<Slider> manaSlider;
  Ref<Slider> xpSlider;
  Ref<Slider> staminaSlider;
  Ref<Text> staminaStatus;
  Ref<Image> colorStamina;
  Ref<Text> levelText;
  Ref<Text> goldText;
  Color colorEnergy = Color::FromBytes(255, 200, 40);
  Color colorNormal = Color::FromBytes(120, 200, 255);
  Color colorNoEnergy = Color::FromBytes(140, 140, 140);

  std::int32_t healthCache = -1;
  std::int32_t healthCacheMax = -1;
  std::int32_t manaCache = -1;
  std::int32_t staminaCache = -1;
  std::int64_t xpCache = -1;
  std::int32_t levelCache = -1;
  std::int64_t goldCache = -1;

  // The stamina label and colour for a share of full stamina.
  static const char* StaminaLabel(float share);
  Color StaminaColor(float share) const;
  // A gold amount as gold, silver and bronze ("1g 2s 3b"; the larger units only when held).
  static std::string GoldText(std::int64_t amount);

  void Refresh();

 protected:
  void Update() override { Refresh(); }

 private:
  void RefreshHealth(const Player& p);
  void RefreshStamina(const Player& p);
};

}  // namespace tessera
