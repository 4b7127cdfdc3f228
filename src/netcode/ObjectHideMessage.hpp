#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Server to client: the object left this client's view.
struct ObjectHideMessage {
  static constexpr std::string_view kFullName = "Tessera.Netcode.ObjectHideMessage";
  std::uint32_t netId{};

  void Write(NetworkWriter& w) const {
    w.WriteUInt(netId);
  }
  static ObjectHideMessage Read(NetworkReader& r) {
    ObjectHideMessage m;
    m.netId = r.ReadUInt();
    return m;
  }
};

}  // namespace tessera
