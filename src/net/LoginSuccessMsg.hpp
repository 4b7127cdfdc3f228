#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Server to client: admitted, with the sign-in token for later reconnections.
struct LoginSuccessMsg {
  static constexpr std::string_view kFullName = "LoginSuccessMsg";
  std::string token{};

  void Write(NetworkWriter& w) const {
    w.WriteString(token);
  }
  static LoginSuccessMsg Read(NetworkReader& r) {
    LoginSuccessMsg m;
    m.token = r.ReadString();
    return m;
  }
};

}  // namespace tessera
