/*
 * Carries a single net id as four little-endian bytes; Write and Read must keep the same field
 * order and widths, since the bytes themselves carry no field tags.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Server to client: the object is gone.
struct ObjectDestroyMessage {
  static constexpr std::string_view kFullName = "Tessera.Netcode.ObjectDestroyMessage";
  std::uint32_t netId{};

  void Write(NetworkWriter& w) const {
    w.WriteUInt(netId);
  }
  static ObjectDestroyMessage Read(NetworkReader& r) {
    ObjectDestroyMessage m;
    m.netId = r.ReadUInt();
    return m;
  }
};

}  // namespace tessera
