/*
 * Maps each shell action to one key and tells whether that key went down this frame. Load fills
 * keys_ from stored key names, Bind changes it and writes the names back, and Pressed reads it.
 * KeyName and KeyFromName are the two directions of one naming, so a name stored by Bind can be
 * read by Load. The action's number indexes the names, the defaults and keys_ alike.
 */
#include "ui/KeyBindings.hpp"

#include <algorithm>

#include "engine/Game.hpp"
#include "engine/Input.hpp"
#include "engine/Preferences.hpp"
#include "engine/UIUtils.hpp"

namespace tessera {

namespace {

// In the order of Action, like kDefaults. The names are also part of the preference keys, so a
// renamed action no longer finds its stored key.
constexpr std::array<const char*, KeyBindings::kActions> kNames = {"Menu", "Settings", "ToggleSound", "NetworkOverlay",
                                                                   "ExportNetwork"};
constexpr std::array<KeyCode, KeyBindings::kActions> kDefaults = {KeyCode::Escape, KeyCode::O, KeyCode::M, KeyCode::F3,
                                                                  KeyCode::F4};

struct Named {
  const char* name;
  KeyCode key;
};
constexpr Named kSpecial[] = {{"Escape", KeyCode::Escape},     {"Return", KeyCode::Return}, {"Space", KeyCode::Space},
                              {"Tab", KeyCode::Tab},           {"Backspace", KeyCode::Backspace},
                              {"Delete", KeyCode::Delete},     {"Up", KeyCode::UpArrow},   {"Down", KeyCode::DownArrow},
                              {"Left", KeyCode::LeftArrow},    {"Right", KeyCode::RightArrow}};

int Offset(KeyCode key, KeyCode first) { return static_cast<int>(key) - static_cast<int>(first); }

}  // namespace

KeyBindings& KeyBindings::of(Game& game) { return game.service<KeyBindings>(); }

KeyCode KeyBindings::DefaultKey(Action action) { return kDefaults[static_cast<std::size_t>(action)]; }
const char* KeyBindings::ActionName(Action action) { return kNames[static_cast<std::size_t>(action)]; }
std::string KeyBindings::PreferenceKey(Action action) { return std::string("Key.") + ActionName(action); }

std::string KeyBindings::KeyName(KeyCode key) {
  // The three ranges need consecutive key codes: F3 lies 2 after F1, so it becomes "F" and 1 + 2.
  if (key >= KeyCode::A && key <= KeyCode::Z) return std::string(1, static_cast<char>('A' + Offset(key, KeyCode::A)));
  if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9) return std::string(1, static_cast<char>('0' + Offset(key, KeyCode::Alpha0)));
  if (key >= KeyCode::F1 && key <= KeyCode::F12) return "F" + std::to_string(1 + Offset(key, KeyCode::F1));
  for (const Named& n : kSpecial) {
    if (n.key == key) return n.name;
  }
  // An empty name marks a key that cannot be bound: Bind refuses it and KeyFromName skips it.
  return "";
}

// Tries each key code against KeyName, so a key named there needs no second table here. The match
// is exact: "escape" finds nothing.
std::optional<KeyCode> KeyBindings::KeyFromName(std::string_view name) {
  for (int i = static_cast<int>(KeyCode::None) + 1; i < static_cast<int>(KeyCode::Count); ++i) {
    const auto key = static_cast<KeyCode>(i);
    if (const std::string n = KeyName(key); !n.empty() && n == name) return key;
  }
  return std::nullopt;
}

void KeyBindings::Load(const Preferences& prefs) {
  keys_ = kDefaults;
  std::array<KeyCode, kActions> wanted = kDefaults;
  for (std::size_t i = 0; i < kActions; ++i) {
    const auto action = static_cast<Action>(i);
    if (auto key = KeyFromName(prefs.GetString(PreferenceKey(action)))) wanted[i] = *key;
  }
  // A key named for two actions would fire both: each keeps its default then.
  for (std::size_t i = 0; i < kActions; ++i) {
    // Counted over wanted, where unset actions already hold their defaults. With Menu stored as
    // "O" and Settings unset, both want O: Menu returns to Escape and Settings keeps O.
    const bool shared = std::count(wanted.begin(), wanted.end(), wanted[i]) > 1;
    keys_[i] = shared ? kDefaults[i] : wanted[i];
  }
}

void KeyBindings::Bind(Action action, KeyCode key, Preferences& prefs) {
  if (KeyName(key).empty()) return;
  const auto index = static_cast<std::size_t>(action);
  for (std::size_t i = 0; i < kActions; ++i) {
    if (i != index && keys_[i] == key) {
      // Must run before keys_[index] is overwritten, as the other action receives the key given up
      // here. Binding Menu from Escape to O moves Settings from O to Escape.
      keys_[i] = keys_[index];
      prefs.SetString(PreferenceKey(static_cast<Action>(i)), KeyName(keys_[i]));
    }
  }
  keys_[index] = key;
  prefs.SetString(PreferenceKey(action), KeyName(key));
  prefs.Save();
}

bool KeyBindings::Pressed(Game& game, Action action) const {
  return Input::of(game).GetKeyDown(key(action)) && !UIUtils::AnyInputActive(game.scene());
}

}  // namespace tessera
