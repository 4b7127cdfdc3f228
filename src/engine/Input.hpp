#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Game.hpp"
#include "engine/KeyCode.hpp"
#include "engine/Touch.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

// The player's input of one Game for the current frame. The frontend (or a test) feeds it before
// the frame runs; "down" and "up" hold for that one frame and clear when it ends, "held" lasts
// until the release. Pointer buttons: 0 primary, 1 secondary, 2 middle.
class Input {
 public:
  static constexpr int kPointerButtons = 3;
  static constexpr std::size_t kMaxTouches = 16;

  explicit Input(Game& game);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  static Input& of(Game& game);

  // Reading, by game code.
  bool GetMouseButtonDown(int button) const { return valid(button) && pressed_[button]; }
  bool GetMouseButton(int button) const { return valid(button) && held_[button]; }
  bool GetMouseButtonUp(int button) const { return valid(button) && released_[button]; }
  Vector2 mousePosition() const { return pointer_; }
  std::size_t touchCount() const { return touches_.size(); }
  // Out of range gives a default touch.
  Touch GetTouch(std::size_t index) const { return index < touches_.size() ? touches_[index] : Touch{}; }
  const std::vector<Touch>& touches() const { return touches_; }
  bool GetKeyDown(KeyCode key) const { return keysDown_.test(index(key)); }
  bool GetKey(KeyCode key) const { return keysHeld_.test(index(key)); }
  bool GetKeyUp(KeyCode key) const { return keysUp_.test(index(key)); }
  bool anyKey() const { return keysHeld_.any(); }
  // Whether the pointer (-1) or the touch with that finger id is over an interface element;
  // the interface layer answers, and with nothing to ask the answer is no.
  bool IsPointerOverInterface(std::int32_t pointerId = -1) const;

  // Feeding, by the frontend and tests.
  void PressPointer(int button);
  void ReleasePointer(int button);
  void SetPointerPosition(Vector2 position) { pointer_ = position; }
  void SetTouches(std::vector<Touch> touches);
  void PressKey(KeyCode key);
  void ReleaseKey(KeyCode key);
  void SetOverInterfaceTest(std::function<bool(std::int32_t pointerId)> test) { overInterface_ = std::move(test); }
  // Clears the one-frame edges; the frame does this as it ends.
  void EndFrame();

 private:
  static bool valid(int button) { return button >= 0 && button < kPointerButtons; }
  static std::size_t index(KeyCode key) {
    auto i = static_cast<std::size_t>(key);
    return i < static_cast<std::size_t>(KeyCode::Count) ? i : 0;
  }

  Game& game_;
  Game::StageId stage_ = 0;
  std::array<bool, kPointerButtons> pressed_{};
  std::array<bool, kPointerButtons> held_{};
  std::array<bool, kPointerButtons> released_{};
  Vector2 pointer_;
  std::vector<Touch> touches_;
  static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
  std::bitset<kKeys> keysDown_, keysHeld_, keysUp_;
  std::function<bool(std::int32_t)> overInterface_;
};

}  // namespace tessera
