/*
 * Turns SDL events into calls on the engine's Input. Mouse and key changes go through at once from
 * HandleEvent, while finger events only update fingers_, which BeginFrame passes on as one touch
 * list and then ages for the next frame. The first finger is the exception: it also moves the
 * pointer and holds button 0 as its events arrive. heldKeys_ and fingers_ record what is down, so
 * that losing the window focus can let go of it.
 */
#include "frontend/InputBridge.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/Input.hpp"

namespace tessera {

InputBridge::InputBridge(Input& input) : input_(input) {}

// Sizes are kept at 1 or more because toScreen divides by the point sizes; a window reporting 0
// would otherwise divide by zero.
void InputBridge::setScreen(int widthPoints, int heightPoints, int widthPixels, int heightPixels) {
  widthPoints_ = std::max(widthPoints, 1);
  heightPoints_ = std::max(heightPoints, 1);
  widthPixels_ = std::max(widthPixels, 1);
  heightPixels_ = std::max(heightPixels, 1);
}

// The test given to Input captures this bridge, so it has to be taken back before the bridge goes,
// and Input must outlive the bridge.
InputBridge::~InputBridge() { input_.SetOverInterfaceTest({}); }

// An empty test is passed on as empty, not wrapped: a wrapper would look like a test and throw
// std::bad_function_call when called. For a negative pointer id, or a finger no longer in the
// touch list, the wrapper asks with the mouse position.
void InputBridge::setOverInterfaceTest(std::function<bool(Vector2 at)> overInterfaceAt) {
  if (!overInterfaceAt) {
    input_.SetOverInterfaceTest({});
    return;
  }
  input_.SetOverInterfaceTest([this, test = std::move(overInterfaceAt)](std::int32_t pointerId) {
    Vector2 at = input_.mousePosition();
    for (const Touch& t : input_.touches()) {
      if (pointerId >= 0 && t.fingerId == pointerId) at = t.position;
    }
    return test(at);
  });
}

// Scales points to pixels and flips y. With 800x600 points and 1600x1200 pixels, (100, 50) becomes
// (200, 1200 - 100) = (200, 1100).
Vector2 InputBridge::toScreen(float xPoints, float yPoints) const {
  float sx = static_cast<float>(widthPixels_) / static_cast<float>(widthPoints_);
  float sy = static_cast<float>(heightPixels_) / static_cast<float>(heightPoints_);
  return {xPoints * sx, static_cast<float>(heightPixels_) - yPoints * sy};
}

Vector2 InputBridge::fingerToScreen(float fx, float fy) const {
  // Finger positions are fractions of the window; a stray value outside [0, 1] is clamped.
  fx = std::clamp(fx, 0.0f, 1.0f);
  fy = std::clamp(fy, 0.0f, 1.0f);
  return {fx * static_cast<float>(widthPixels_), (1.0f - fy) * static_cast<float>(heightPixels_)};
}

void InputBridge::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;  // the finger events carry touches
      input_.SetPointerPosition(toScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) return;
      // Input counts left, right, middle as 0, 1, 2, whereas SDL puts middle before right. Other
      // buttons give -1 and are dropped.
      int button = event.button.button == SDL_BUTTON_LEFT ? 0 : event.button.button == SDL_BUTTON_RIGHT ? 1
                   : event.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (button < 0) return;
      // The position goes first, so the press or release lands where the event happened even if no
      // motion came before it.
      input_.SetPointerPosition(toScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      if (event.type == SDL_MOUSEBUTTONDOWN) input_.PressPointer(button);
      else input_.ReleasePointer(button);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      onFinger(event);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      KeyCode key = MapKey(event.key.keysym.sym);
      // A held key sends repeated downs; dropping them leaves one press per hold.
      if (key == KeyCode::None || event.key.repeat != 0) return;
      if (event.type == SDL_KEYDOWN) {
        input_.PressKey(key);
        if (std::find(heldKeys_.begin(), heldKeys_.end(), key) == heldKeys_.end()) heldKeys_.push_back(key);
      } else {
        input_.ReleaseKey(key);
        std::erase(heldKeys_, key);
      }
      return;
    }
    case SDL_WINDOWEVENT:
      // Releases that happen while another window has the focus never reach us.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseEverything();
      return;
    default:
      return;
  }
}

// The smallest id not in use, counted from 0: with 0 and 2 taken it gives 1. SDL's own ids are
// 64-bit and need not be small, so they stay internal.
std::int32_t InputBridge::freeFingerId() const {
  for (std::int32_t id = 0;; ++id) {
    bool used = std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.touch.fingerId == id; });
    if (!used) return id;
  }
}

void InputBridge::onFinger(const SDL_Event& event) {
  const std::int64_t id = event.tfinger.fingerId;
  Vector2 at = fingerToScreen(event.tfinger.x, event.tfinger.y);
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.sdlId == id; });
  if (event.type == SDL_FINGERDOWN) {
    if (it != fingers_.end()) return;  // a second down for a finger already on the glass
    // A finger over the limit is not recorded, so its later motion and lift are ignored too.
    if (fingers_.size() >= Input::kMaxTouches) return;
    fingers_.push_back({id, {freeFingerId(), at, Touch::Phase::Began}, false});
    // When the primary finger lifts, a finger already down does not take over; the next one to
    // land does.
    if (primaryFinger_ < 0) {
      primaryFinger_ = id;
      input_.SetPointerPosition(at);
      input_.PressPointer(0);
    }
    return;
  }
  if (it == fingers_.end()) return;  // motion or lift of a finger we never saw land
  it->touch.position = at;
  if (event.type == SDL_FINGERMOTION) {
    // Began must survive until BeginFrame has reported it, even if the finger moves first.
    if (it->touch.phase != Touch::Phase::Began) it->touch.phase = Touch::Phase::Moved;
  } else if (it->touch.phase == Touch::Phase::Began) {
    it->endQueued = true;
  } else {
    it->touch.phase = Touch::Phase::Ended;
  }
  if (id == primaryFinger_) {
    input_.SetPointerPosition(at);
    if (event.type == SDL_FINGERUP) {
      input_.ReleasePointer(0);
      primaryFinger_ = -1;
    }
  }
}

void InputBridge::BeginFrame() {
  std::vector<Touch> touches;
  touches.reserve(fingers_.size());
  for (const Finger& f : fingers_) touches.push_back(f.touch);
  input_.SetTouches(std::move(touches));
  // Ended fingers go before the ageing loop. The other way round, a queued end would become Ended
  // there and be erased before it was reported.
  std::erase_if(fingers_, [](const Finger& f) { return f.touch.phase == Touch::Phase::Ended; });
  for (Finger& f : fingers_) {
    if (f.endQueued) {
      f.touch.phase = Touch::Phase::Ended;
      f.endQueued = false;
    } else {
      f.touch.phase = Touch::Phase::Stationary;
    }
  }
}

// Buttons are released without checking which are down. Clearing fingers_ means that later events
// of the cancelled fingers find no entry and are ignored.
void InputBridge::releaseEverything() {
  for (int b = 0; b < Input::kPointerButtons; ++b) input_.ReleasePointer(b);
  for (KeyCode k : heldKeys_) input_.ReleaseKey(k);
  heldKeys_.clear();
  for (Finger& f : fingers_) f.touch.phase = Touch::Phase::Canceled;
  std::vector<Touch> touches;
  for (const Finger& f : fingers_) touches.push_back(f.touch);
  input_.SetTouches(std::move(touches));
  fingers_.clear();
  primaryFinger_ = -1;
}

// The three ranges are mapped by offset, so KeyCode must keep its letters, digits and function
// keys consecutive: SDLK_c is 2 past SDLK_a and becomes KeyCode::A + 2. Unlisted keys give None,
// which HandleEvent drops.
KeyCode InputBridge::MapKey(std::int32_t sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
  }
  if (sym >= SDLK_0 && sym <= SDLK_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
  }
  switch (sym) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}

}  // namespace tessera
