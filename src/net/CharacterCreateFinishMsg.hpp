/*
 * Defines a message with no payload: Write adds no bytes and Read takes none from the reader, so
 * the arrival of the message is the whole signal.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Server to client: character creation is done.
struct CharacterCreateFinishMsg {
  static constexpr std::string_view kFullName = "CharacterCreateFinishMsg";

  void Write(NetworkWriter& w) const {
    (void)w;
  }
  static CharacterCreateFinishMsg Read(NetworkReader& r) {
    CharacterCreateFinishMsg m;
    (void)r;
    return m;
  }
};

}  // namespace tessera
