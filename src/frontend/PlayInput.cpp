/*
 * Turns requested clicks, drags, keys and text into timed SDL events. Each request appends entries
 * whose countdown starts from that of the last one queued, so counts never fall from front to
 * back. BeginFrame lowers all the counts and hands the entries that are due to Push, which works
 * out the final position and fills in the SDL event. Positions are kept in window points, so
 * renderer pixels are divided by the pixel density first.
 */
#include "frontend/PlayInput.hpp"

#include <SDL.h>

#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "frontend/FrontendApp.hpp"

namespace tessera {

void PlayInput::ClickScreen(Vector2 pixels) {
  // A density of zero or less falls back to 1 to keep the division valid. At density 2, pixel
  // (200, 100) becomes point (100, 50).
  const float density = app_.window().pixelDensity() > 0.0f ? app_.window().pixelDensity() : 1.0f;
  Queue({pixels.x / density, pixels.y / density}, {});
}

void PlayInput::ClickWorld(Vector2 world) {
  ClickWorld([world] { return world; });
}

void PlayInput::ClickWorld(std::function<Vector2()> where) { Queue({}, std::move(where)); }

void PlayInput::Queue(Vector2 points, std::function<Vector2()> world) {
  // Behind whatever is still queued, so two clicks never merge into one.
  const int after = queue_.empty() ? 0 : queue_.back().framesLeft;
  // On an empty queue the move, press and release get counts 0, 1 and 3; a second click then gets
  // 3, 4 and 6. The move comes first so the pointer is in place a frame before the press.
  queue_.push_back({after, SDL_MOUSEMOTION, points, 0, 0, world});
  queue_.push_back({after + 1, SDL_MOUSEBUTTONDOWN, points, 0, 0, world});
  queue_.push_back({after + 3, SDL_MOUSEBUTTONUP, points, 0, 0, std::move(world)});
}

// Dereferences the RectTransform unchecked, so callers test for it first. The vertical axis is
// turned over: in a window 800 pixels high, a widget at y = 100 with height 40 has its centre 680
// pixels from the top.
Vector2 PlayInput::centreOf(const GameObject& widget) const {
  const Rect r = widget.GetComponent<RectTransform>()->screenRect();
  const float density = app_.window().pixelDensity() > 0.0f ? app_.window().pixelDensity() : 1.0f;
  // Widget rectangles count from the lower-left corner.
  return {(r.x + r.width * 0.5f) / density, (static_cast<float>(app_.window().pixelHeight()) - (r.y + r.height * 0.5f)) / density};
}

bool PlayInput::ClickWidget(const GameObject& widget) {
  if (widget.GetComponent<RectTransform>() == nullptr || !widget.activeInHierarchy()) return false;
  // Marks where the new entries begin, so that only this click's events are tied to the widget. An
  // index is kept because push_back invalidates deque iterators.
  const int before = static_cast<int>(queue_.size());
  ClickScreen({});
  for (auto it = queue_.begin() + before; it != queue_.end(); ++it) {
    it->widget = Ref<const GameObject>(&widget);
    // A first position, used if the widget is gone or hidden by the time the event goes out.
    it->points = centreOf(widget);
  }
  return true;
}

void PlayInput::PressKey(std::int32_t sdlKeycode) {
  const int after = queue_.empty() ? 0 : queue_.back().framesLeft;
  queue_.push_back({after, SDL_KEYDOWN, {}, sdlKeycode});
  queue_.push_back({after + 2, SDL_KEYUP, {}, sdlKeycode});
}

void PlayInput::KeyDown(std::int32_t sdlKeycode) {
  const int after = queue_.empty() ? 0 : queue_.back().framesLeft;
  // Shares the count of the last queued event and adds no release. With an empty queue, KeyDown, a
  // click and KeyUp give key down at 0, press at 1, release at 3 and key up at 4, so the key spans
  // the whole click.
  queue_.push_back({after, SDL_KEYDOWN, {}, sdlKeycode});
}

void PlayInput::KeyUp(std::int32_t sdlKeycode) {
  const int after = queue_.empty() ? 0 : queue_.back().framesLeft;
  queue_.push_back({after + 1, SDL_KEYUP, {}, sdlKeycode});
}

void PlayInput::Drag(Vector2 from, Vector2 to) {
  const float density = app_.window().pixelDensity() > 0.0f ? app_.window().pixelDensity() : 1.0f;
  const Vector2 a{from.x / density, from.y / density}, b{to.x / density, to.y / density};
  // From an empty queue: move to the start at 0, press at 1, six moves at 2 to 7, release at 9.
  int after = queue_.empty() ? 0 : queue_.back().framesLeft;
  queue_.push_back({after, SDL_MOUSEMOTION, a, 0});
  queue_.push_back({++after, SDL_MOUSEBUTTONDOWN, a, 0});
  constexpr int kSteps = 6;
  for (int i = 1; i <= kSteps; ++i) {
    // Runs from 1/6 to 1, so the last move already lies on the end point before the button is let
    // go.
    const float t = static_cast<float>(i) / kSteps;
    queue_.push_back({++after, SDL_MOUSEMOTION, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, 0});
  }
  queue_.push_back({after + 2, SDL_MOUSEBUTTONUP, b, 0});
}

void PlayInput::TypeText(const std::string& text) {
  int after = queue_.empty() ? 0 : queue_.back().framesLeft;
  for (char c : text) queue_.push_back({++after, SDL_TEXTINPUT, {}, 0, c});
}

void PlayInput::BeginFrame() {
  // An entry is due when its count drops below zero: count 0 goes out in the next BeginFrame,
  // count 1 in the one after.
  for (Pending& p : queue_) --p.framesLeft;
  // Checking the front is enough because counts never fall along the queue; entries with equal
  // counts leave in the same frame, in the order they were queued.
  while (!queue_.empty() && queue_.front().framesLeft < 0) {
    Push(queue_.front());
    queue_.pop_front();
  }
}

void PlayInput::Push(Pending& p) {
  // Gone or hidden since: the hand stays where it last saw the widget, so a release still
  // follows its press.
  if (const GameObject* w = p.widget.get(); w != nullptr && w->activeInHierarchy() && w->GetComponent<RectTransform>() != nullptr) {
    p.points = centreOf(*w);
  }
  SDL_Event e{};
  e.type = p.type;
  const Uint32 window = SDL_GetWindowID(app_.window().sdlWindow());
  Vector2 points = p.points;
  // A world function overrides the stored points. It is called here, once for each event, and the
  // camera's answer is in pixels and still needs the density division.
  if (p.world) {
    const float density = app_.window().pixelDensity() > 0.0f ? app_.window().pixelDensity() : 1.0f;
    const Vector2 pixels = app_.camera().WorldToScreen(p.world());
    points = {pixels.x / density, pixels.y / density};
  }
  const int x = static_cast<int>(points.x), y = static_cast<int>(points.y);
  if (p.type == SDL_MOUSEMOTION) {
    e.motion.windowID = window;
    e.motion.x = x;
    e.motion.y = y;
  } else if (p.type == SDL_MOUSEBUTTONDOWN || p.type == SDL_MOUSEBUTTONUP) {
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = p.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  } else if (p.type == SDL_TEXTINPUT) {
    e.text.windowID = window;
    e.text.text[0] = p.text;
    e.text.text[1] = '\0';
  } else {
    e.key.windowID = window;
    e.key.state = p.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = p.key;
    // Filled in from the key code so that code reading scancodes sees the same key.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(p.key);
  }
  SDL_PushEvent(&e);
}

}  // namespace tessera
