#pragma once

#include <string>
#include <string_view>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Client to server, from the lobby: make the account's character under this name. The server
// checks the name (the character-name rule, and no other character of that name in any mix of
// cases) and answers CharacterCreateFinishMsg and the spawn, or an ErrorMsg that keeps the
// connection so another name can be tried.
struct CharacterCreateMsg {
  static constexpr std::string_view kFullName = "CharacterCreateMsg";
  std::string name{};

  void Write(NetworkWriter& w) const { w.WriteString(name); }
  static CharacterCreateMsg Read(NetworkReader& r) {
    CharacterCreateMsg m;
    m.name = r.ReadString();
    return m;
  }
};

}  // namespace tessera
