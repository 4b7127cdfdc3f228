/*
 * Carries two doubles, 16 bytes, told apart by order alone: swapping the lines in just one of
 * Write and Read would exchange the two clocks without raising an error.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Server to client: the client's clock echoed with the server's.
struct NetworkPongMessage {
  static constexpr std::string_view kFullName = "Tessera.Netcode.NetworkPongMessage";
  double clientTime{};
  double serverTime{};

  void Write(NetworkWriter& w) const {
    w.WriteDouble(clientTime);
    w.WriteDouble(serverTime);
  }
  static NetworkPongMessage Read(NetworkReader& r) {
    NetworkPongMessage m;
    m.clientTime = r.ReadDouble();
    m.serverTime = r.ReadDouble();
    return m;
  }
};

}  // namespace tessera
