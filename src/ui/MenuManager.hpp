#pragma once

#include <array>
#include <cstddef>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class GameObject;

// The screen switcher: one of nine screens is shown at a time. Escape shows the main menu; R
// hides and shows the current screen again (both are ignored while a text field is typed in).
class MenuManager : public Component {
 public:
  enum Screen : std::size_t { Splash, MainMenu, Settings, LeaderBoard, Level, Shop, Stats, SuccessDialog, Gameplay, Count };

  std::array<Ref<GameObject>, Count> screens;

  void Show_SplashScreen() { ShowScreen(Splash); }
  void Show_mainMenuScreen() { ShowScreen(MainMenu); }
  void Show_SettingsScreen() { ShowScreen(Settings); }
  void Show_LeaderBoardScreen() { ShowScreen(LeaderBoard); }
  void Show_LevelScreen() { ShowScreen(Level); }
  void Show_ShopScreen() { ShowScreen(Shop); }
  void Show_StatsScreen() { ShowScreen(Stats); }
  void Show_SucessDialog() { ShowScreen(SuccessDialog); }
  void Show_GameplayScreen() { ShowScreen(Gameplay); }

  void ShowScreen(Screen screen);
  Screen current() const { return current_; }

 protected:
  void Update() override;

 private:
  Screen current_ = Gameplay;
};

}  // namespace tessera
