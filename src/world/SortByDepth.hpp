#pragma once

#include <cstdint>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class SortingGroup;
class SpriteRenderer;

// Lower objects draw in front: the sorting order follows the object's height every frame.
class SortByDepth : public Component {
 public:
  Ref<SpriteRenderer> renderer;
  // When set, the depth goes to the group instead, so that the layers inside it (a player's
  // body, outfit and weapon) keep their own orders among themselves.
  Ref<SortingGroup> sortingGroup;
  float precision = 100.0f;
  float offset = 0.0f;

  static std::int32_t SortingOrderFor(float y, float offset, float precision);

 protected:
  void Update() override;
};

}  // namespace tessera
