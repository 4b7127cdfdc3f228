#pragma once

#include <cstdint>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;

// A level gate over a piece of interface: each time it is enabled, a local player below
// `lvlMin` sees the blocking panel and a button it cannot press; at or above it, neither.
class EnableLevelMin : public Component {
 public:
  Ref<GameObject> panel;
  Ref<Button> button;
  std::int32_t lvlMin = 0;

  void Refresh();

 protected:
  void OnEnable() override { Refresh(); }
};

}  // namespace tessera
