#pragma once

#include <cstdint>

#include "engine/Component.hpp"

namespace tessera {

// A scene description for the server: the level band of what respawns here.
class Respawner : public Component {
 public:
  std::int32_t levelMin = 0;
  std::int32_t levelMax = 0;
};

}  // namespace tessera
