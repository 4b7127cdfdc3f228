#pragma once

#include "engine/Component.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

// Keeps a top-level window at the same place of a screen whose size changes: `pivot` is where
// along the free room it sits (0,0 lower left, 0.5,0.5 centred, 1,1 upper right) and `offset`
// moves it from there (a dragged window keeps its drag here).
class UIAnchor : public Component {
 public:
  Vector2 pivot{0.5f, 0.5f};
  Vector2 offset;

  void Apply();

 protected:
  void Awake() override { Apply(); }
  // A window shown again sits right in its first frame, on the screen as it is now.
  void OnEnable() override { Apply(); }
  void LateUpdate() override { Apply(); }
};

}  // namespace tessera
