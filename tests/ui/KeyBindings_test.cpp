/*
 * Checks that key bindings survive a trip through the preferences as key names. The table stores
 * names and loads them into new bindings, where a name that cannot be used leaves the default in
 * place. After it, Bind is used to swap two keys, and a second object loads the result.
 */
#include "ui/KeyBindings.hpp"

#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "engine/Preferences.hpp"

namespace tessera {
namespace {

TEST(KeyBindings, StoredNamesAreReadBackAndBadOnesKeepTheDefaults) {
  Log log("keys");
  Preferences prefs({}, log);
  using A = KeyBindings::Action;
  struct Case {
    const char* name;
    std::vector<std::pair<A, const char*>> stored;
    A action;
    KeyCode expected;
  };
  const Case cases[] = {
      {"nothing stored", {}, A::NetworkOverlay, KeyCode::F3},
      {"a stored key", {{A::NetworkOverlay, "F9"}}, A::NetworkOverlay, KeyCode::F9},
      {"an unknown name", {{A::Menu, "Hyper"}}, A::Menu, KeyCode::Escape},
      {"one key for two actions: both keep theirs", {{A::Menu, "F5"}, {A::Settings, "F5"}}, A::Settings, KeyCode::O},
  };
  for (const Case& c : cases) {
    // Names stored by the row before would otherwise still be there for this one.
    prefs.DeleteAll();
    for (const auto& [action, name] : c.stored) prefs.SetString(KeyBindings::PreferenceKey(action), name);
    KeyBindings keys;
    keys.Load(prefs);
    EXPECT_EQ(keys.key(c.action), c.expected) << c.name;
  }
  // Binding a key another action holds swaps them, and both are stored.
  prefs.DeleteAll();
  KeyBindings keys;
  // F3 is the default of the network overlay, so the overlay gets M, the key that the sound toggle
  // gives up.
  keys.Bind(A::ToggleSound, KeyCode::F3, prefs);
  EXPECT_EQ(keys.key(A::ToggleSound), KeyCode::F3);
  EXPECT_EQ(keys.key(A::NetworkOverlay), KeyCode::M);
  // This object knows only what was stored, so it shows that Bind also saved the key of the action
  // it displaced.
  KeyBindings again;
  again.Load(prefs);
  EXPECT_EQ(again.key(A::NetworkOverlay), KeyCode::M);
  for (KeyCode k : {KeyCode::A, KeyCode::Alpha7, KeyCode::F12, KeyCode::Escape, KeyCode::Space}) {
    EXPECT_EQ(KeyBindings::KeyFromName(KeyBindings::KeyName(k)), k);
  }
}

}  // namespace
}  // namespace tessera
