#pragma once

#include <cstdint>
#include <span>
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

  void Write(NetworkWriter& w) const { WriteFields(w, netId, payload); }
  // The fields from a payload held elsewhere: the server encodes one change state per object and
  // tick this way and shares the bytes among its observers.
  static void WriteFields(NetworkWriter& w, std::uint32_t netId, std::span<const std::uint8_t> payload) {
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
