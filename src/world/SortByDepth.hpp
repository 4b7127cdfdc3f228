#pragma once

#include <cstdint>

#include "engine/Component.hpp"

namespace tessera {

// Lower objects draw in front: the sorting order follows the object's height every frame.
class SortByDepth : public Component {
 public:
  float precision = 100.0f;
  float offset = 0.0f;
  std::int32_t sortingOrder = 0;  // what the renderer draws with

  static std::int32_t SortingOrderFor(float y, float offset, float precision);

 protected:
  void Update() override;
};

}  // namespace tessera
