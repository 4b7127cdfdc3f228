#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class GameObject;

// A panel that exists only in the world: shown exactly while there is a local player.
class UIDisablePanel : public Component {
 public:
  Ref<GameObject> panel;

 protected:
  void Update() override;
};

}  // namespace tessera
