#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Ref.hpp"

namespace tessera {

// Shows the extra spell's button exactly while the current class has learned it.
class UISpellExtra : public Component {
 public:
  Ref<GameObject> panel;
  void Refresh();

 protected:
  void Update() override { Refresh(); }
};

}  // namespace tessera
