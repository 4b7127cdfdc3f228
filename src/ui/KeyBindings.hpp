#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/KeyCode.hpp"

namespace tessera {

class Game;
class Preferences;

// The desktop's keys for the shell's actions, kept in the stored preferences as key names
// ("Key.Menu" = "Escape"). A missing, unknown or doubly used name keeps that action's default.
class KeyBindings {
 public:
  enum class Action : std::uint8_t { Menu, Settings, ToggleSound, NetworkOverlay, ExportNetwork, Count };
  static constexpr std::size_t kActions = static_cast<std::size_t>(Action::Count);

  static KeyBindings& of(Game& game);

  KeyCode key(Action action) const { return keys_[static_cast<std::size_t>(action)]; }
  // Binds and stores; a key another action holds is swapped onto that action.
  void Bind(Action action, KeyCode key, Preferences& prefs);
  void Load(const Preferences& prefs);
  // Pressed this frame, and no text field is being typed in.
  bool Pressed(Game& game, Action action) const;

  static KeyCode DefaultKey(Action action);
  static const char* ActionName(Action action);
  static std::string PreferenceKey(Action action);
  static std::string KeyName(KeyCode key);
  static std::optional<KeyCode> KeyFromName(std::string_view name);

 private:
  std::array<KeyCode, kActions> keys_ = {KeyCode::Escape, KeyCode::O, KeyCode::M, KeyCode::F3, KeyCode::F4};
};

}  // namespace tessera
