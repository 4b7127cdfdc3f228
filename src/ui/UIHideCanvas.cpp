/*
 * Polls a list of panels each frame and switches a canvas group between shown and hidden, writing
 * to the group only when its state has to change.
 */
#include "ui/UIHideCanvas.hpp"

#include <algorithm>

#include "engine/CanvasGroup.hpp"
#include "engine/GameObject.hpp"
#include "player/Player.hpp"

namespace tessera {

void UIHideCanvas::Update() {
  CanvasGroup* group = canvasGroup.get();
  if (group == nullptr) return;
  // A null reference counts as closed, and so does a panel with an inactive parent.
  const bool anyOpen = (hideWithoutLocalPlayer && Player::localPlayer() == nullptr) ||
                       std::any_of(panels.begin(), panels.end(), [](const Ref<GameObject>& p) {
                         const GameObject* o = p.get();
                         return o != nullptr && o->activeInHierarchy();
                       });
  if (anyOpen && group->alpha == 1.0f) {
    group->alpha = 0.0f;
    group->interactable = false;
  } else if (!anyOpen && group->alpha == 0.0f) {
    group->alpha = 1.0f;
    group->interactable = true;
  }
}

}  // namespace tessera
