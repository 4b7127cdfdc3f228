#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class GameObject;
class MenuManager;
class NetworkManagerMMO;
class Scene;
class UIConfirmation;
class UIPopup;
class UISettings;
class UISoftPopup;
class UITextIndicator;

// The client's shared windows, built once with the scene: the soft popups and the floating
// text the player's popups go to, the message popup and the confirmation dialog every window
// asks through, the one-time notice, the rating prompt, the settings and the game menu that
// Escape opens. The display settings are read from the stored preferences as it is built.
class ShellCanvas : public Component {
 public:
  Ref<UISoftPopup> softPopup;
  Ref<UISoftPopup> softPopupMini;
  Ref<UITextIndicator> textIndicator;
  Ref<UIPopup> popup;
  Ref<UIConfirmation> confirmation;
  Ref<UISettings> settings;
  Ref<MenuManager> menu;
  Ref<GameObject> menuPanel;

  static ShellCanvas& Build(Scene& scene, NetworkManagerMMO* manager);

 private:
  void BuildMenu(Scene& scene);
};

}  // namespace tessera
