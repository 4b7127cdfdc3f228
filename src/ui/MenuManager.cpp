#include "ui/MenuManager.hpp"

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/UIUtils.hpp"
#include "player/Player.hpp"
#include "ui/KeyBindings.hpp"

namespace tessera {

void MenuManager::ShowScreen(Screen screen) {
  for (const Ref<GameObject>& s : screens) {
    if (GameObject* o = s.get()) o->SetActive(false);
  }
  current_ = screen;
  if (GameObject* o = screens[screen].get()) o->SetActive(true);
}

void MenuManager::Update() {
  // The screens belong to the world: without a local player they close and keys do nothing.
  if (Player::localPlayer() == nullptr) {
    if (current_ != Gameplay) ShowScreen(Gameplay);
    return;
  }
  const Input& input = Input::of(game());
  if (UIUtils::AnyInputActive(scene())) return;
  const KeyBindings& keys = KeyBindings::of(game());
  if (keys.Pressed(game(), KeyBindings::Action::Menu)) {
    // The menu key also closes the menu or settings it opened, back to the game.
    const GameObject* open = screens[current_].get();
    if ((current_ == MainMenu || current_ == Settings) && open != nullptr && open->activeSelf()) {
      Show_GameplayScreen();
    } else {
      Show_mainMenuScreen();
    }
  } else if (keys.Pressed(game(), KeyBindings::Action::Settings)) {
    Show_SettingsScreen();
  } else if (input.GetKeyDown(KeyCode::R)) {
    if (GameObject* o = screens[current_].get()) {
      o->SetActive(false);
      o->SetActive(true);
    }
  }
}

}  // namespace tessera
