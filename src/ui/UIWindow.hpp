#pragma once

#include <cstdint>

#include "engine/ActionList.hpp"
#include "engine/Component.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class GameObject;
class Scene;

// The drag handle and close action of a window. The window is this component's parent: a drag
// on the handle moves it by the pointer's movement and tells it "OnWindowDrag"; Close tells it
// "OnWindowClose" and then deactivates it, destroys it, or leaves it to its own handlers.
class UIWindow : public Component {
 public:
  enum class CloseOption : std::uint8_t { DoNothing = 0, DeactivateWindow = 1, DestroyWindow = 2 };

  CloseOption onClose = CloseOption::DeactivateWindow;
  // The messages to the window's own handlers.
  ActionList<> OnWindowDrag;
  ActionList<> OnWindowClose;

  GameObject* window() const;
  void OnBeginDrag(Vector2 pointer);
  // Moves the window by this movement of the pointer (screen pixels).
  void OnDrag(Vector2 delta);
  void OnEndDrag();
  void Close();
  bool dragging() const { return dragging_; }

  // A handle over the window's title strip and, unless `closeButton` is false, the skin's
  // close button wired to Close.
  static UIWindow& Add(Scene& scene, GameObject& window, CloseOption option, bool closeButton = true);

 protected:
  // Drags follow the game's pointer: pressed on the handle as drawn, held, released.
  void Update() override;

 private:
  bool dragging_ = false;
  Vector2 last_;
};

}  // namespace tessera
