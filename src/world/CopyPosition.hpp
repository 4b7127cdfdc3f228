#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

namespace tessera {

// Copies the flagged axes of a target's position every frame, keeping its own on the others.
class CopyPosition : public Component {
 public:
  bool x = false;
  bool y = false;
  bool z = false;
  Ref<GameObject> target;

 protected:
  void Update() override;
};

}  // namespace tessera
