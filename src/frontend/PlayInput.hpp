#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"

union SDL_Event;

namespace tessera {

class FrontendApp;
class GameObject;

// Plays a person's hand on the window: clicks on world points and on interface widgets, key
// presses, pushed into SDL's event queue as the window's own input would arrive. A press and
// its release come in different frames, as fingers do, so the interface sees both.
class PlayInput {
 public:
  explicit PlayInput(FrontendApp& app) : app_(app) {}

  // Renderer pixels from the upper-left corner.
  void ClickScreen(Vector2 pixels);
  // The world point is found on screen when each event is pushed, not when the click is asked
  // for: the camera follows a walking player, and a click queued behind others would otherwise
  // land where the point was a few frames before (on the player, or a monster beside it).
  void ClickWorld(Vector2 world);
  // A point that may move meanwhile (a monster): asked for each time an event is pushed.
  void ClickWorld(std::function<Vector2()> where);
  // The centre of a widget's rectangle where it is when each event of the click goes out (a
  // window may still be finding its place in the frame it opens), as a hand follows what it
  // sees; false when it is not shown.
  bool ClickWidget(const GameObject& widget);
  void PressKey(std::int32_t sdlKeycode);
  // A key held down (a modifier for the clicks after it) and let go.
  void KeyDown(std::int32_t sdlKeycode);
  void KeyUp(std::int32_t sdlKeycode);
  // Pressed at `from`, moved in steps and let go at `to` (renderer pixels, upper-left corner).
  void Drag(Vector2 from, Vector2 to);
  // Text as the keyboard delivers it to a focused input field, one character a frame.
  void TypeText(const std::string& text);

  // Pushes the events that are due; call once per frame before the frame pumps its events.
  void BeginFrame();
  bool idle() const { return queue_.empty(); }

 private:
  struct Pending {
    int framesLeft;
    std::uint32_t type;
    Vector2 points;
    std::int32_t key;
    char text = 0;
    std::function<Vector2()> world;  // when set, the world point the event goes to
    Ref<const GameObject> widget;    // aimed at as the event goes out
  };
  void Queue(Vector2 points, std::function<Vector2()> world);
  void Push(Pending& p);
  Vector2 centreOf(const GameObject& widget) const;

  FrontendApp& app_;
  std::deque<Pending> queue_;
};

}  // namespace tessera
