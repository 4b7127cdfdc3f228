#include "ui/ShellCanvas.hpp"

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "net/NetworkManagerMMO.hpp"
#include "player/PlayerRegistry.hpp"
#include "ui/MenuManager.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UIConfirmation.hpp"
#include "ui/UIDisablePanel.hpp"
#include "ui/UIPopup.hpp"
#include "ui/UIPopupNew.hpp"
#include "ui/UIRate.hpp"
#include "ui/UISettings.hpp"
#include "ui/UISkin.hpp"
#include "ui/UISoftPopup.hpp"
#include "ui/UITextIndicator.hpp"
#include "ui/UIWindow.hpp"

namespace tessera {

ShellCanvas& ShellCanvas::Build(Scene& scene, NetworkManagerMMO* manager) {
  Game& game = scene.game();
  UISettings::LoadDisplayPreferences(game);
  GameObject& root = scene.CreateObject("ShellCanvas");
  ShellCanvas& shell = root.AddComponent<ShellCanvas>();
  shell.settings = Ref<UISettings>(&UISettings::Create(scene));
  shell.BuildMenu(scene);
  UIPopupNew::Create(scene, manager != nullptr ? manager->uiConditions : Ref<GameObject>());
  UIRate::Create(scene);
  PlayerRegistry::of(game).triggerRatePopup = [&game] { UIRate::TriggerRatePopup(game); };
  // Built last so that they are drawn over every window above.
  shell.textIndicator = Ref<UITextIndicator>(&UITextIndicator::Create(scene));
  shell.softPopup = Ref<UISoftPopup>(&UISoftPopup::Create(scene, false));
  shell.softPopupMini = Ref<UISoftPopup>(&UISoftPopup::Create(scene, true));
  shell.popup = Ref<UIPopup>(&UIPopup::Create(scene));
  shell.confirmation = Ref<UIConfirmation>(&UIConfirmation::Create(scene));
  return shell;
}

void ShellCanvas::BuildMenu(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  constexpr float width = 300.0f, pad = UISkin::kPadding * 2;
  constexpr float rows = 3.0f;
  const float height = UISkin::kTitleHeight + pad + rows * (UISkin::kButtonHeight + 10.0f) + pad;
  GameObject& w = skin.Window(scene, "GameMenu", {0, 0, width, height}, "Menu", &transform());
  w.AddComponent<UIAnchor>();
  UIWindow::Add(scene, w, UIWindow::CloseOption::DeactivateWindow);
  auto& menuManager = gameObject().AddComponent<MenuManager>();
  menuManager.screens[MenuManager::MainMenu] = Ref<GameObject>(&w);
  if (UISettings* s = settings.get()) menuManager.screens[MenuManager::Settings] = s->panel;
  Ref<MenuManager> ref(&menuManager);
  float y = height - UISkin::kTitleHeight - pad - UISkin::kButtonHeight;
  auto item = [&](const char* name, const char* label, void (MenuManager::*show)()) {
    skin.TextButton(scene, w.transform(), name, {pad, y, width - 2 * pad, UISkin::kButtonHeight}, label)
        .onClick.AddListener([ref, show] {
          if (ref) ((*ref).*show)();
        });
    y -= UISkin::kButtonHeight + 10.0f;
  };
  item("Resume", "Resume", &MenuManager::Show_GameplayScreen);
  item("Settings", "Settings", &MenuManager::Show_SettingsScreen);
  skin.TextButton(scene, w.transform(), "Quit", {pad, y, width - 2 * pad, UISkin::kButtonHeight}, "Leave the world",
                  skin.colors().buttonDanger)
      .onClick.AddListener([&game = scene.game(), ref] {
        NetworkManagerMMO* nm = game.scene().FindObjectOfType<NetworkManagerMMO>();
        if (nm != nullptr) nm->StopClient();
        if (ref) ref->Show_GameplayScreen();
      });
  menu = ref;
  menuPanel = Ref<GameObject>(&w);
  w.SetActive(false);
}

}  // namespace tessera
