#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class WorldDrop;

// The pick-up button: visible while a ground item free for the local player lies close by.
class UIInteraction : public Component {
 public:
  static constexpr float kReach = 1.5f;

  Ref<GameObject> Panel;
  bool tuto = false;  // while set, the tutorial decides the visibility

  // The first online ground item in reach that the local player may take, or nullptr.
  static WorldDrop* ItemInReach(Game& game);
  void Refresh();
  bool Press();

 protected:
  void Update() override { Refresh(); }
};

}  // namespace tessera
