#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/KeyCode.hpp"
#include "engine/Touch.hpp"
#include "engine/Vector2.hpp"

union SDL_Event;

namespace tessera {

class Input;

// SDL's mouse, finger and key events into the engine's Input. Positions become renderer
// pixels from the lower-left corner. The first finger on the glass also drives the pointer and
// its primary button, so a tap is a click to the game. Whether the pointer or a finger is over
// the interface is answered by the given test, asked with that pointer's or finger's position.
class InputBridge {
 public:
  explicit InputBridge(Input& input);
  ~InputBridge();
  InputBridge(const InputBridge&) = delete;
  InputBridge& operator=(const InputBridge&) = delete;

  // The window's size in points (what mouse events use) and in renderer pixels (what the game
  // sees); the app keeps it current as the window resizes.
  void setScreen(int widthPoints, int heightPoints, int widthPixels, int heightPixels);
  void setOverInterfaceTest(std::function<bool(Vector2 at)> overInterfaceAt);
  void HandleEvent(const SDL_Event& event);
  // Before the game's frame: hands the fingers of this frame to Input and ages them (began and
  // moved become stationary, ended ones go).
  void BeginFrame();

  static KeyCode MapKey(std::int32_t sdlKeycode);
  std::size_t fingerCount() const { return fingers_.size(); }

 private:
  struct Finger {
    std::int64_t sdlId;
    Touch touch;
    bool endQueued;  // lifted in the frame it landed: reported as ended one frame later
  };
  Vector2 toScreen(float xPoints, float yPoints) const;
  Vector2 fingerToScreen(float fx, float fy) const;
  void onFinger(const SDL_Event& event);
  void releaseEverything();
  std::int32_t freeFingerId() const;

  Input& input_;
  int widthPoints_ = 1;
  int heightPoints_ = 1;
  int widthPixels_ = 1;
  int heightPixels_ = 1;
  std::vector<Finger> fingers_;
  std::int64_t primaryFinger_ = -1;
  std::vector<KeyCode> heldKeys_;
};

}  // namespace tessera
