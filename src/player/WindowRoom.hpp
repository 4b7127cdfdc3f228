#pragma once

#include <functional>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class Game;
class GameObject;

// Room for the item and look windows on a screen of any size from 720x480 up: the equipment
// stands by the left edge, the inventory by the right, the look windows in the middle, each
// with its top inside the screen. Where two of them would still cover each other (a small
// screen, a large interface scale) the window opened last stays and the open ones of the other
// family that it covers close, each through its own close action.
class WindowRoom : public Component {
 public:
  static constexpr float kMargin = 8.0f;  // as the HUD keeps from the edges

  static Vector2 Screen(Game& game);
  // The lower-left corner of a window of `size` against the right edge, or centred, at height
  // `y` lowered as far as its top needs to stay inside the screen.
  static Vector2 ByRightEdge(Vector2 screen, Vector2 size, float y);
  static Vector2 Centred(Vector2 screen, Vector2 size, float y);
  // Moves a window's layout rectangle to the middle of the current screen.
  static void Centre(GameObject& window);

  // Watches a window (the object that is shown and hidden) of family 0 or 1.
  void Watch(GameObject& window, int family, std::function<void()> close);
  // Whether the two windows are both open and drawn over each other.
  static bool Covers(const GameObject& a, const GameObject& b);

 protected:
  void LateUpdate() override;

 private:
  struct Watched {
    Ref<GameObject> window;
    int family = 0;
    std::function<void()> close;
    bool wasOpen = false;
  };
  std::vector<Watched> watched_;
};

}  // namespace tessera
