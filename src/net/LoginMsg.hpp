/*
 * Defines the sign-in request as four strings, which Write and Read must handle in the same order.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Client to server: the sign-in request.
struct LoginMsg {
  static constexpr std::string_view kFullName = "LoginMsg";
  // NetworkAuthenticatorMMO fills these fields by position, and all four are strings, so
  // reordering them would still compile but put values in the wrong fields.
  std::string idToken{};
  std::string account{};
  std::string password{};
  std::string version{};

  void Write(NetworkWriter& w) const {
    w.WriteString(idToken);
    w.WriteString(account);
    w.WriteString(password);
    w.WriteString(version);
  }
  static LoginMsg Read(NetworkReader& r) {
    LoginMsg m;
    m.idToken = r.ReadString();
    m.account = r.ReadString();
    m.password = r.ReadString();
    m.version = r.ReadString();
    return m;
  }
};

}  // namespace tessera
