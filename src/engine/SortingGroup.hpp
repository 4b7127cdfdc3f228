#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.hpp"

namespace tessera {

// Draws an object and its children's renderers as one unit at this sorting order.
class SortingGroup : public Component {
 public:
  std::int32_t sortingOrder = 0;
  std::string sortingLayerName = "Default";
};

}  // namespace tessera
