#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Server to client: an error text to show, and whether the server drops the connection.
struct ErrorMsg {
  static constexpr std::string_view kFullName = "ErrorMsg";
  std::string text{};
  bool causesDisconnect{};

  void Write(NetworkWriter& w) const {
    w.WriteString(text);
    w.WriteBool(causesDisconnect);
  }
  static ErrorMsg Read(NetworkReader& r) {
    ErrorMsg m;
    m.text = r.ReadString();
    m.causesDisconnect = r.ReadBool();
    return m;
  }
};

}  // namespace tessera
