/*
 * Carries one remote call as plain data: the target's net id and component index, the function
 * hash and a payload left undecoded; Write and Read must visit the fields in the same order.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Server to client: a client or target call on one component.
struct RpcMessage {
  static constexpr std::string_view kFullName = "Tessera.Netcode.RpcMessage";
  std::uint32_t netId{};
  std::int32_t componentIndex{};
  std::int32_t functionHash{};
  std::vector<std::uint8_t> payload{};

  void Write(NetworkWriter& w) const {
    w.WriteUInt(netId);
    w.WriteInt(componentIndex);
    w.WriteInt(functionHash);
    w.WriteBytesAndSize(payload);
  }
  static RpcMessage Read(NetworkReader& r) {
    RpcMessage m;
    m.netId = r.ReadUInt();
    m.componentIndex = r.ReadInt();
    m.functionHash = r.ReadInt();
    // A null block and an empty one both leave payload empty.
    if (auto block = r.ReadBytesAndSize()) m.payload.assign(block->begin(), block->end());
    return m;
  }
};

}  // namespace tessera
