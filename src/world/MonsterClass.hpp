#pragma once

#include <cstdint>

namespace tessera {

// The fighting grade of a monster, one byte on the wire and in content.
enum class MonsterClass : std::uint8_t { Peon = 0, Basic = 1, Tank = 2, Assasin = 3, Strong = 4, Boss = 5 };

}  // namespace tessera
