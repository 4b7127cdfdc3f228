#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

namespace tessera {

// The minimap: its map panel sits under the local player, far behind the world, and hides
// while there is none.
class UIMiniMap : public Component {
 public:
  static constexpr float kDepth = -500.0f;

  Ref<GameObject> mapPanel;
  // Kept for the content; they change nothing.
  float zoomStepSize = 5.0f;
  float zoomMin = 5.0f;
  float zoomMax = 50.0f;

  void Refresh();

 protected:
  void Update() override { Refresh(); }
};

}  // namespace tessera
