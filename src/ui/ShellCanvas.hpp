#pragma once

#include <cstdint>
#include <memory>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class GameObject;
class MenuManager;
class MusicManager;
class NetworkManagerMMO;
class NetworkOverlay;
class Scene;
class UIConfirmation;
class UIKeyBindings;
class UIPopup;
class UISettings;
class UISoftPopup;
class UIHideCanvas;
class UITextIndicator;
class UIZoneBanner;
struct TrafficCounts;

// The client's shared windows, built once with the scene: the soft popups and the floating
// text the player's popups go to, the message popup and the confirmation dialog every window
// asks through, the one-time notice, the rating prompt, the settings, the key bindings, the
// game menu that Escape opens, the status strip (frame rate, latency, sound, menu), the
// network overlay, the zone music and the banner naming the area entered. The display settings and keys are read from the stored
// preferences as it is built.
class ShellCanvas : public Component {
 public:
  Ref<UISoftPopup> softPopup;
  Ref<UISoftPopup> softPopupMini;
  Ref<UITextIndicator> textIndicator;
  Ref<UIPopup> popup;
  Ref<UIConfirmation> confirmation;
  Ref<UISettings> settings;
  Ref<UIKeyBindings> keyBindings;
  Ref<MenuManager> menu;
  Ref<GameObject> menuPanel;
  Ref<GameObject> statusStrip;
  Ref<NetworkOverlay> networkOverlay;
  Ref<MusicManager> music;
  Ref<UIZoneBanner> zoneBanner;

  // The world's windows (the HUD, the social buttons) hide while the game menu, the settings
  // or the keys cover the game, and while there is no local player; they come back after.
  UIHideCanvas& HideBehindMenus(GameObject& canvas);

  static constexpr const char* kPopupSound = "sounds/ui/Popup.wav";
  // Canvas orders: the game's windows stay at 0; the menus, the popups that ask something and
  // the passing notices stack over them, in this order.
  static constexpr std::int32_t kMenuOrder = 100;
  static constexpr std::int32_t kPopupOrder = 200;
  static constexpr std::int32_t kNoticeOrder = 300;

  static ShellCanvas& Build(Scene& scene, NetworkManagerMMO* manager, std::shared_ptr<const TrafficCounts> traffic);

 private:
  void BuildMenu(Scene& scene);
  void BuildStatusStrip(Scene& scene);
  void BuildSounds(Scene& scene);
};

}  // namespace tessera
