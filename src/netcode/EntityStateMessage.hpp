#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Server to client: changed state of an object.
struct EntityStateMessage {
  static constexpr std::string_view kFullName = "Tessera.Netcode.EntityStateMessage";
  std::uint32_t netId{};
  std::vector<std::uint8_t> payload{};

  void Write(NetworkWriter& w) const {
    w.WriteUInt(netId);
    w.WriteBytesAndSize(payload);
  }
  static EntityStateMessage Read(NetworkReader& r) {
    EntityStateMessage m;
    m.netId = r.ReadUInt();
    if (auto block = r.ReadBytesAndSize()) m.payload.assign(block->begin(), block->end());
    return m;
  }
};

}  // namespace tessera
