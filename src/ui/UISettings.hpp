#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Game;
class GameObject;
class Preferences;
class Scene;
class Text;
class Toggle;

// The player's settings window: sound on or off, the five display switches (monster names,
// monster levels, monster buffs, player buffs, auto-attack), the builder switch, and the
// interface scale, text scale and colour-blind-safe palette. Each change is stored at once,
// so it is there at the next start; without a local player the window closes.
class UISettings : public Component {
 public:
  // Stored preference keys (docs/preferences.md lists them all).
  static constexpr std::string_view kSound = "Sound";
  static constexpr std::string_view kShowMonsterName = "ShowMonsterName";
  static constexpr std::string_view kShowMonsterLevel = "ShowMonsterLevel";
  static constexpr std::string_view kShowMonsterBuff = "ShowMonsterBuff";
  static constexpr std::string_view kShowPlayerBuff = "ShowPlayerBuff";
  static constexpr std::string_view kAutoAttack = "AutoAttack";
  static constexpr std::string_view kInterfaceScale = "InterfaceScale";  // percent, 75..200
  static constexpr std::string_view kTextScale = "TextScale";            // percent, 75..200
  static constexpr std::string_view kPalette = "ColourBlindPalette";     // 0 standard, 1 safe
  static constexpr std::int32_t kScaleStep = 25;

  // The class-wide flags of this Game.
  static bool showMonsterName(Game& game);
  static bool showMonsterLevel(Game& game);
  static bool showMonsterBuff(Game& game);
  static bool showPlayerBuff(Game& game);
  static bool showAutoAttack(Game& game);
  static bool showBuilder(Game& game);

  // The button operations.
  void Mute();
  void ShowMonsterName();
  void ShowMonsterLevel();
  void ShowMonsterBuff();
  void ShowPlayerBuff();
  void AutoAttack();
  void ShowBuilder();
  void Show();
  void Close();
  void ChangeInterfaceScale(std::int32_t steps);
  void ChangeTextScale(std::int32_t steps);
  void ColourBlindPalette();

  // Reads the scale and palette settings into the Game; out-of-range or corrupt values fall
  // back to their defaults. The sign-in screen reads the rest.
  static void LoadDisplayPreferences(Game& game);
  // A stored percentage as a scale: the default when missing, clamped into 75..200 %.
  static float StoredScale(const Preferences& prefs, std::string_view key);

  Ref<GameObject> panel;
  // Sound, the five display switches, builder, palette.
  std::array<Ref<Toggle>, 8> switches;
  Ref<Text> interfaceScaleText;
  Ref<Text> textScaleText;

  static UISettings& Create(Scene& scene);
  bool isOpen() const;

 protected:
  void Update() override;

 private:
  void Flip(bool& flag, std::string_view key);
  void Store(std::string_view key, std::int32_t value);
  std::array<bool, 8> states() const;
};

}  // namespace tessera
