#include "ui/MenuManager.hpp"

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/UIUtils.hpp"
#include "player/Player.hpp"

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
  if (input.GetKeyDown(KeyCode::Escape)) {
    Show_mainMenuScreen();
  } else if (input.GetKeyDown(KeyCode::R)) {
    if (GameObject* o = screens[current_].get()) {
      o->SetActive(false);
      o->SetActive(true);
    }
  }
}

}  // namespace tessera
