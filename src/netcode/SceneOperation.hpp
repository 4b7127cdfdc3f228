/*
 * Names the scene operations, fixed to one byte of storage.
 */
#pragma once

#include <cstdint>

namespace tessera {

enum class SceneOperation : std::uint8_t { Normal = 0, LoadAdditive = 1, UnloadAdditive = 2 };

}  // namespace tessera
