#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Server to client: spawns stop until the client is ready again.
struct NotReadyMessage {
  static constexpr std::string_view kFullName = "Tessera.Netcode.NotReadyMessage";

  void Write(NetworkWriter& w) const {
    (void)w;
  }
  static NotReadyMessage Read(NetworkReader& r) {
    NotReadyMessage m;
    (void)r;
    return m;
  }
};

}  // namespace tessera
