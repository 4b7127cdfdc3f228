#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Server to client: the group of spawns is complete.
struct ObjectSpawnFinishedMessage {
  static constexpr std::string_view kFullName = "Tessera.Netcode.ObjectSpawnFinishedMessage";

  void Write(NetworkWriter& w) const {
    (void)w;
  }
  static ObjectSpawnFinishedMessage Read(NetworkReader& r) {
    ObjectSpawnFinishedMessage m;
    (void)r;
    return m;
  }
};

}  // namespace tessera
