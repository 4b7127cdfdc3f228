#pragma once

#include <cstdint>

#include "engine/Component.hpp"

namespace tessera {

// Where the top-level windows under it sit among the others: a higher sorting order is drawn
// over a lower one and takes the pointer first, whatever was created or clicked last; windows
// of one order keep the order they were created in. Windows under no canvas have order 0.
class Canvas : public Component {
 public:
  std::int32_t sortingOrder = 0;

  // The order of the window whose root is `o`: the nearest canvas on it or above it.
  static std::int32_t OrderOf(const GameObject& o);
};

}  // namespace tessera
