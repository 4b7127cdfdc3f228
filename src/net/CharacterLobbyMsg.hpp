#pragma once

#include <string_view>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Server to client, in answer to the request to be added: the account has no character yet.
// The connection waits in the lobby until a CharacterCreateMsg names one.
struct CharacterLobbyMsg {
  static constexpr std::string_view kFullName = "CharacterLobbyMsg";

  void Write(NetworkWriter&) const {}
  static CharacterLobbyMsg Read(NetworkReader&) { return {}; }
};

}  // namespace tessera
