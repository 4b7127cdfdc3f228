#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {

// Server to client: forget the stored sign-in token.
struct ClearTokenMsg {
  static constexpr std::string_view kFullName = "ClearTokenMsg";

  void Write(NetworkWriter& w) const {
    (void)w;
  }
  static ClearTokenMsg Read(NetworkReader& r) {
    ClearTokenMsg m;
    (void)r;
    return m;
  }
};

}  // namespace tessera
