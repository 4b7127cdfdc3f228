/*
 * Describes one object for a client to create: its ids, ownership flags, transform and a payload
 * of state bytes. Write and Read handle the fields in the same order, so a change to one needs the
 * same change in the other.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Server to client: an object with its full state.
struct SpawnMessage {
  static constexpr std::string_view kFullName = "Tessera.Netcode.SpawnMessage";
  std::uint32_t netId{};
  bool isLocalPlayer{};
  bool isOwner{};
  std::uint64_t sceneId{};
  Guid assetId{};
  Vector3 position{};
  Quaternion rotation{};
  Vector3 scale{};
  std::vector<std::uint8_t> payload{};

  void Write(NetworkWriter& w) const {
    w.WriteUInt(netId);
    w.WriteBool(isLocalPlayer);
    w.WriteBool(isOwner);
    w.WriteULong(sceneId);
    w.WriteGuid(assetId);
    w.WriteVector3(position);
    w.WriteQuaternion(rotation);
    w.WriteVector3(scale);
    w.WriteBytesAndSize(payload);
  }
  static SpawnMessage Read(NetworkReader& r) {
    SpawnMessage m;
    m.netId = r.ReadUInt();
    m.isLocalPlayer = r.ReadBool();
    m.isOwner = r.ReadBool();
    m.sceneId = r.ReadULong();
    m.assetId = r.ReadGuid();
    m.position = r.ReadVector3();
    m.rotation = r.ReadQuaternion();
    m.scale = r.ReadVector3();
    // The bytes are copied into payload, so the message holds its own after the reader is gone; an
    // absent block leaves payload empty.
    if (auto block = r.ReadBytesAndSize()) m.payload.assign(block->begin(), block->end());
    return m;
  }
};

}  // namespace tessera
