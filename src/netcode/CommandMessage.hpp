/*
 * Carries a command as three fixed fields followed by a byte block. Write and Read have to handle
 * the fields in the same order, because no tags are written between them.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Client to server: a command on one component.
struct CommandMessage {
  static constexpr std::string_view kFullName = "Tessera.Netcode.CommandMessage";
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
  static CommandMessage Read(NetworkReader& r) {
    CommandMessage m;
    m.netId = r.ReadUInt();
    m.componentIndex = r.ReadInt();
    m.functionHash = r.ReadInt();
    // Without a block from the reader, payload stays the empty vector it started as.
    if (auto block = r.ReadBytesAndSize()) m.payload.assign(block->begin(), block->end());
    return m;
  }
};

}  // namespace tessera
