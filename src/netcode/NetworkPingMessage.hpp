/*
 * Carries one double, 8 bytes on the wire with no field tags, so Write and Read must keep the same
 * fields in the same order.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Client to server: the client's clock.
struct NetworkPingMessage {
  static constexpr std::string_view kFullName = "Tessera.Netcode.NetworkPingMessage";
  double clientTime{};

  void Write(NetworkWriter& w) const {
    w.WriteDouble(clientTime);
  }
  static NetworkPingMessage Read(NetworkReader& r) {
    NetworkPingMessage m;
    m.clientTime = r.ReadDouble();
    return m;
  }
};

}  // namespace tessera
