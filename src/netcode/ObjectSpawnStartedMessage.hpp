/*
 * A message without payload: Write adds no bytes and Read takes none, returning a default value,
 * so the kind of message is all that it conveys.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Server to client: a group of spawns begins.
struct ObjectSpawnStartedMessage {
  static constexpr std::string_view kFullName = "Tessera.Netcode.ObjectSpawnStartedMessage";

  void Write(NetworkWriter& w) const {
    (void)w;
  }
  static ObjectSpawnStartedMessage Read(NetworkReader& r) {
    ObjectSpawnStartedMessage m;
    (void)r;
    return m;
  }
};

}  // namespace tessera
