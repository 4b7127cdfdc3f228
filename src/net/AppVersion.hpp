#pragma once

#include <string_view>

namespace tessera {

// The version the client presents in its sign-in message; the game server refuses versions it
// no longer speaks with "Outdated version".
struct AppVersion {
  static constexpr std::string_view kVersion = "1.0.0";
};

}  // namespace tessera
