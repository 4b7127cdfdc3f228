#pragma once

#include "engine/Component.hpp"

namespace tessera {

// Fades and locks a whole interface subtree at once (the HUD hides this way).
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksPointer = true;
};

}  // namespace tessera
