#pragma once

#include "engine/Color.hpp"
#include "engine/Component.hpp"

namespace tessera {

// A mark of a map area with no behaviour of its own: the server gives the tiles inside it their
// zone flags (see docs/maps.md); the colours are what an editor outlines it with.
class SafeZone : public Component {
 public:
  Color gizmoColor{0.0f, 1.0f, 1.0f, 0.25f};
  Color gizmoWireColor{1.0f, 1.0f, 1.0f, 0.8f};
};

}  // namespace tessera
