#pragma once

#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class CanvasGroup;
class GameObject;

// Hides the HUD behind a full-screen panel: while any panel of the list is open the canvas
// group goes fully transparent, and comes back when none is. Only the two exact states are
// switched, so a fade someone else runs is left alone.
class UIHideCanvas : public Component {
 public:
  std::vector<Ref<GameObject>> panels;
  Ref<CanvasGroup> canvasGroup;
  // Hidden too while there is no local player (the sign-in screen, the lobby, a journey).
  bool hideWithoutLocalPlayer = false;

 protected:
  void Update() override;
};

}  // namespace tessera
