/*
 * Places windows inside the screen and settles overlaps between watched ones. The placing
 * functions are plain arithmetic on sizes; Watch and LateUpdate keep the open state of each window
 * from frame to frame to notice which ones have just opened.
 */
#include "player/WindowRoom.hpp"

#include <algorithm>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/UIScale.hpp"

namespace tessera {

namespace {

float fitHeight(float y, float height, float screenHeight) {
  // On a screen 480 high, a window 300 high asked to stand at 400 is lowered to 172. One too tall
  // to fit gives a negative limit and ends at 0, its lower edge on the screen.
  return std::max(0.0f, std::min(y, screenHeight - height - WindowRoom::kMargin));
}

}  // namespace

Vector2 WindowRoom::Screen(Game& game) { return UIScale::of(game).screen; }

Vector2 WindowRoom::ByRightEdge(Vector2 screen, Vector2 size, float y) {
  return {std::max(0.0f, screen.x - size.x - kMargin), fitHeight(y, size.y, screen.y)};
}

Vector2 WindowRoom::Centred(Vector2 screen, Vector2 size, float y) {
  // Only x is centred: 720 wide with a window of 300 gives 210. The height is kept and merely
  // fitted.
  return {std::max(0.0f, (screen.x - size.x) * 0.5f), fitHeight(y, size.y, screen.y)};
}

void WindowRoom::Centre(GameObject& window) {
  auto* rect = window.GetComponent<RectTransform>();
  if (rect == nullptr) return;
  rect->anchoredPosition = Centred(Screen(window.scene().game()), rect->size, rect->anchoredPosition.y);
}

void WindowRoom::Watch(GameObject& window, int family, std::function<void()> close) {
  // Starting from the present state keeps a window that is already open from counting as newly
  // opened.
  watched_.push_back({Ref<GameObject>(window), family, std::move(close), window.activeInHierarchy()});
}

bool WindowRoom::Covers(const GameObject& a, const GameObject& b) {
  if (!a.activeInHierarchy() || !b.activeInHierarchy()) return false;
  const auto* ra = a.GetComponent<RectTransform>();
  const auto* rb = b.GetComponent<RectTransform>();
  if (ra == nullptr || rb == nullptr) return false;
  const UIScale& scale = UIScale::of(a.scene().game());
  return scale.DrawnRect(*ra).Overlaps(scale.DrawnRect(*rb));
}

// After every window's own Update, so a window opened this frame is seen open.
void WindowRoom::LateUpdate() {
  // These pointers lead into watched_, so a close action must not call Watch during the pass:
  // growth could move the entries.
  std::vector<Watched*> opened;
  for (Watched& w : watched_) {
    const bool open = w.window && w.window->activeInHierarchy();
    if (open && !w.wasOpen) opened.push_back(&w);
  }
  for (Watched* newcomer : opened) {
    for (Watched& other : watched_) {
      if (other.family == newcomer->family || !other.window || !newcomer->window) continue;
      // Covers reads the state anew each time, so a window hidden by an earlier close neither
      // closes others nor is closed again.
      if (Covers(*newcomer->window, *other.window) && other.close) other.close();
    }
  }
  // Recorded after the closing, so that a window closed here counts as new when it opens again.
  for (Watched& w : watched_) w.wasOpen = w.window && w.window->activeInHierarchy();
}

}  // namespace tessera
