#pragma once

#include <cstdint>
#include <string>

namespace tessera {

// How an account proves who it is: a guest of a local server, a verified identity token, or a
// password proof.
enum class AccountKind : std::uint8_t { Guest = 0, Identity = 1, Password = 2 };

// One stored account. Times are Unix seconds.
struct Account {
  std::int64_t id = 0;
  std::string name;
  AccountKind kind = AccountKind::Guest;
  std::int64_t created = 0;
  std::int64_t lastLogin = 0;
  int adminLevel = 0;  // 0 none, 1 tester, 2 moderator, 3 administrator
  bool banned = false;
};

}  // namespace tessera
