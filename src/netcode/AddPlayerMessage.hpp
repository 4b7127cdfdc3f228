#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Client to server: asks the server to create this connection's player.
struct AddPlayerMessage {
  static constexpr std::string_view kFullName = "Tessera.Netcode.AddPlayerMessage";

  void Write(NetworkWriter& w) const {
    (void)w;
  }
  static AddPlayerMessage Read(NetworkReader& r) {
    AddPlayerMessage m;
    (void)r;
    return m;
  }
};

}  // namespace tessera
