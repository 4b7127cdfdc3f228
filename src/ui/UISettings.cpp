/*
 * Lets the player change settings that live elsewhere in the Game: flags in UILoginShared, sound
 * in Audio, the palette in UISkin and sizes in UIScale. A click runs an operation that changes
 * that state and, except for the builder switch, stores it in the preferences. The switches hold
 * no truth of their own: Update copies the real state back into them each frame while the panel is
 * open. LoadDisplayPreferences works without the window and brings back the scales and the
 * palette.
 */
#include "ui/UISettings.hpp"

#include <cmath>

#include "engine/Audio.hpp"
#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Preferences.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "engine/Toggle.hpp"
#include "engine/UIScale.hpp"
#include "net/UILoginShared.hpp"
#include "player/Player.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UIKeepInScreen.hpp"
#include "ui/UISkin.hpp"
#include "ui/UIWindow.hpp"

namespace tessera {

namespace {

constexpr Vector2 kSize{420.0f, 456.0f};
// Labels, object names, the operations in Create, the result of states() and the switches array
// share one order, from 0 for sound to 7 for the palette. A new switch must be added at the same
// place in each, and the array sizes raised.
constexpr const char* kLabels[] = {"Sound",         "Monster names", "Monster levels", "Monster buffs",
                                   "Player buffs",  "Auto-attack",   "Builder mode",   "Colour-blind palette"};
// Object names: what scripts and tests find the switches by.
constexpr const char* kNames[] = {"Sound",       "MonsterNames", "MonsterLevels", "MonsterBuffs",
                                  "PlayerBuffs", "AutoAttack",   "Builder",       "Palette"};

// One set of flags per Game, so a change made here is seen at once by whoever asks through the
// static getters below.
UILoginShared& flags(Game& game) { return game.service<UILoginShared>(); }

// Rounds to the nearest whole number, as a float product may land just under it and truncation
// would then show one percent less. 1.25 gives "125%".
std::string Percent(float scale) { return std::to_string(static_cast<int>(std::lround(scale * 100.0f))) + "%"; }

}  // namespace

// These getters need only the Game, so callers can ask whether or not a settings window exists.
bool UISettings::showMonsterName(Game& game) { return flags(game).showMonsterName; }
bool UISettings::showMonsterLevel(Game& game) { return flags(game).showMonsterLevel; }
bool UISettings::showMonsterBuff(Game& game) { return flags(game).showMonsterBuff; }
bool UISettings::showPlayerBuff(Game& game) { return flags(game).showPlayerBuff; }
bool UISettings::showAutoAttack(Game& game) { return flags(game).autoAttack; }
bool UISettings::showBuilder(Game& game) { return flags(game).showBuilder; }

// Saves after each single change, so nothing waits for the window to close.
void UISettings::Store(std::string_view key, std::int32_t value) {
  Preferences& prefs = game().preferences();
  prefs.SetInt(key, value);
  prefs.Save();
}

// flag refers straight into the shared flags, so the change takes effect before it is stored, as 1
// for on and 0 for off.
void UISettings::Flip(bool& flag, std::string_view key) {
  flag = !flag;
  Store(key, flag ? 1 : 0);
}

// The stored value is the opposite of paused: 1 means sound is on. It is read back from Audio
// after the change.
void UISettings::Mute() {
  Audio& audio = Audio::of(game());
  audio.setPaused(!audio.paused());
  Store(kSound, audio.paused() ? 0 : 1);
}

void UISettings::ShowMonsterName() { Flip(flags(game()).showMonsterName, kShowMonsterName); }
void UISettings::ShowMonsterLevel() { Flip(flags(game()).showMonsterLevel, kShowMonsterLevel); }
void UISettings::ShowMonsterBuff() { Flip(flags(game()).showMonsterBuff, kShowMonsterBuff); }
void UISettings::ShowPlayerBuff() { Flip(flags(game()).showPlayerBuff, kShowPlayerBuff); }
void UISettings::AutoAttack() { Flip(flags(game()).autoAttack, kAutoAttack); }
// Changes the flag in memory only; no preference is written for it.
void UISettings::ShowBuilder() { flags(game()).showBuilder = !flags(game()).showBuilder; }

// safe is the state being switched to, not the present one. ApplyPalette also takes the scene,
// unlike the setPalette used when loading.
void UISettings::ColourBlindPalette() {
  UISkin& skin = UISkin::of(game());
  const bool safe = skin.palette() != UISkin::Palette::ColourBlindSafe;
  skin.ApplyPalette(scene(), safe ? UISkin::Palette::ColourBlindSafe : UISkin::Palette::Standard);
  Store(kPalette, safe ? 1 : 0);
}

// steps counts jumps of 25 percent: from 1.0, one step up gives 1.25 and stores 125. The scale is
// read back from UIScale before storing, so the preference matches what is in force and not merely
// what was asked for.
void UISettings::ChangeInterfaceScale(std::int32_t steps) {
  UIScale& scale = UIScale::of(game());
  scale.setInterfaceScale(scale.interfaceScale() + static_cast<float>(steps * kScaleStep) / 100.0f);
  Store(kInterfaceScale, static_cast<std::int32_t>(std::lround(scale.interfaceScale() * 100.0f)));
}

void UISettings::ChangeTextScale(std::int32_t steps) {
  UIScale& scale = UIScale::of(game());
  scale.setTextScale(scale.textScale() + static_cast<float>(steps * kScaleStep) / 100.0f);
  Store(kTextScale, static_cast<std::int32_t>(std::lround(scale.textScale() * 100.0f)));
}

// A missing key reads as 100 and so gives 1.0; a stored 150 gives 1.5.
float UISettings::StoredScale(const Preferences& prefs, std::string_view key) {
  const std::int32_t percent = prefs.GetInt(key, 100);
  return UIScale::Clamp(static_cast<float>(percent) / 100.0f, 1.0f);
}

void UISettings::LoadDisplayPreferences(Game& game) {
  const Preferences& prefs = game.preferences();
  UIScale& scale = UIScale::of(game);
  scale.setInterfaceScale(StoredScale(prefs, kInterfaceScale));
  scale.setTextScale(StoredScale(prefs, kTextScale));
  // Only an exact 1 selects the colour-blind palette; any other stored number means the standard
  // one.
  UISkin::of(game).setPalette(prefs.GetInt(kPalette, 0) == 1 ? UISkin::Palette::ColourBlindSafe
                                                             : UISkin::Palette::Standard);
}

void UISettings::Show() {
  if (GameObject* p = panel.get()) p->SetActive(true);
}

void UISettings::Close() {
  if (GameObject* p = panel.get()) p->SetActive(false);
}

bool UISettings::isOpen() const {
  const GameObject* p = panel.get();
  return p != nullptr && p->activeSelf();
}

// Sound is turned round here, because Audio keeps "paused" while the switch shows "on".
std::array<bool, 8> UISettings::states() const {
  Game& g = game();
  const UILoginShared& f = flags(g);
  return {!Audio::of(g).paused(), f.showMonsterName, f.showMonsterLevel, f.showMonsterBuff,
          f.showPlayerBuff,       f.autoAttack,      f.showBuilder,      UISkin::of(g).palette() == UISkin::Palette::ColourBlindSafe};
}

// Polling the real state also picks up changes made outside this window, such as a flag set by
// other code.
void UISettings::Update() {
  GameObject* p = panel.get();
  if (p == nullptr || !p->activeSelf()) return;
  if (Player::localPlayer() == nullptr) {
    p->SetActive(false);
    return;
  }
  const std::array<bool, 8> on = states();
  for (std::size_t i = 0; i < switches.size(); ++i) {
    // Must not notify: the listener flips the setting, so a notifying update would undo the very
    // change it is showing.
    if (Toggle* t = switches[i].get(); t != nullptr && t->isOn() != on[i]) t->SetIsOnWithoutNotify(on[i]);
  }
  const UIScale& scale = UIScale::of(game());
  if (Text* t = interfaceScaleText.get()) t->text = Percent(scale.interfaceScale());
  if (Text* t = textScaleText.get()) t->text = Percent(scale.textScale());
}

UISettings& UISettings::Create(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  GameObject& root = scene.CreateObject("UISettings");
  UISettings& settings = root.AddComponent<UISettings>();
  GameObject& w = skin.Window(scene, "Panel", {0, 0, kSize.x, kSize.y}, "Settings", &root.transform());
  w.AddComponent<UIAnchor>();
  w.AddComponent<UIKeepInScreen>();
  UIWindow::Add(scene, w, UIWindow::CloseOption::DeactivateWindow);
  // The listeners hold this Ref and test it, so a press after the component is gone does nothing.
  Ref<UISettings> ref(&settings);
  using Op = void (UISettings::*)();
  constexpr Op ops[] = {&UISettings::Mute,          &UISettings::ShowMonsterName, &UISettings::ShowMonsterLevel,
                        &UISettings::ShowMonsterBuff, &UISettings::ShowPlayerBuff, &UISettings::AutoAttack,
                        &UISettings::ShowBuilder,   &UISettings::ColourBlindPalette};
  constexpr float pad = UISkin::kPadding * 2;
  // y is the lower edge of a row and shrinks from row to row; the scale rows carry on from where
  // the switches stop.
  float y = kSize.y - UISkin::kTitleHeight - UISkin::kPadding - UISkin::kRowHeight;
  for (std::size_t i = 0; i < settings.switches.size(); ++i) {
    Toggle& t = skin.Switch(scene, w.transform(), kNames[i], {pad, y, kSize.x - 2 * pad, UISkin::kRowHeight}, kLabels[i]);
    // The toggle's new value is ignored, since the operation flips the state in the Game and
    // Update then lines the toggle up with it. op is copied because ops ends with this method.
    t.onValueChanged.AddListener([ref, op = ops[i]](bool) {
      if (ref) ((*ref).*op)();
    });
    settings.switches[i] = Ref<Toggle>(&t);
    y -= UISkin::kRowHeight + 6.0f;
  }
  // Builds one row with minus, value and plus, and returns the value label for Update to fill. It
  // moves the shared y down, so the order of the calls is the order on screen.
  auto scaleRow = [&](const char* name, const char* label, void (UISettings::*change)(std::int32_t)) {
    y -= 6.0f;
    GameObject& row = scene.CreateObject(name, &w.transform());
    auto& rt = row.AddComponent<RectTransform>();
    rt.anchoredPosition = {pad, y};
    rt.size = {kSize.x - 2 * pad, UISkin::kButtonHeight};
    skin.Label(scene, row.transform(), "Label", {0, 0, 170, UISkin::kButtonHeight}, label);
    // Sets aside 3 * 56 = 168 at the right. The parts take 48 + 64 + 48 = 160 of it, which leaves
    // 8 free at the edge.
    const float x = kSize.x - 2 * pad - 3 * 56.0f;
    skin.TextButton(scene, row.transform(), "Smaller", {x, 0, 48, UISkin::kButtonHeight}, "-").onClick.AddListener(
        [ref, change] {
          if (ref) ((*ref).*change)(-1);
        });
    // The text is a placeholder until the first Update with the panel open.
    Text& value = skin.Label(scene, row.transform(), "Value", {x + 48, 0, 64, UISkin::kButtonHeight}, "100%",
                             UISkin::kFontBody, TextAlign::MiddleCenter);
    skin.TextButton(scene, row.transform(), "Larger", {x + 112, 0, 48, UISkin::kButtonHeight}, "+").onClick.AddListener(
        [ref, change] {
          if (ref) ((*ref).*change)(1);
        });
    y -= UISkin::kButtonHeight + 6.0f;
    return Ref<Text>(&value);
  };
  settings.interfaceScaleText = scaleRow("InterfaceScale", "Interface scale", &UISettings::ChangeInterfaceScale);
  settings.textScaleText = scaleRow("TextScale", "Text scale", &UISettings::ChangeTextScale);
  settings.panel = Ref<GameObject>(&w);
  // Only the panel is hidden; the root with the component stays active.
  w.SetActive(false);
  return settings;
}

}  // namespace tessera
