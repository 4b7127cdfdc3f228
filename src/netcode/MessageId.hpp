#pragma once

#include <cstdint>

#include "engine/StableHash.hpp"

namespace tessera {

// A message id is the low 16 bits of the stable hash of the message type's full name.
inline std::uint16_t MessageIdOf(std::string_view fullName) {
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(GetStableHashCode(fullName)) & 0xFFFFu);
}

template <class M>
std::uint16_t NetworkMessageId() {
  static const std::uint16_t id = MessageIdOf(M::kFullName);
  return id;
}

}  // namespace tessera
