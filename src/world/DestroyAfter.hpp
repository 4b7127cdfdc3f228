#pragma once

#include "engine/Component.hpp"

namespace tessera {

// Removes its object a while after it starts: floating texts and one-shot effects.
class DestroyAfter : public Component {
 public:
  float seconds = 1.0f;

 protected:
  void Start() override;
};

}  // namespace tessera
