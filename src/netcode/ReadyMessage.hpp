#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Client to server: the client is ready to receive spawns.
struct ReadyMessage {
  static constexpr std::string_view kFullName = "Tessera.Netcode.ReadyMessage";

  void Write(NetworkWriter& w) const {
    (void)w;
  }
  static ReadyMessage Read(NetworkReader& r) {
    ReadyMessage m;
    (void)r;
    return m;
  }
};

}  // namespace tessera
