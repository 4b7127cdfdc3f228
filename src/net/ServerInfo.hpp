#pragma once

#include <cstdint>
#include <string>

namespace tessera {

// One game server of the server list. `ip` is also the server's identity in stored preferences.
struct ServerInfo {
  std::string name;
  std::string ip;
  std::string port;      // decimal port as text, as the list document carries it
  int restriction = 0;   // 0 open, above 0 administrators only, below 0 never listed

  // The port to connect to: 0 when `port` is not a decimal number from 1 to 65535.
  std::uint16_t PortNumber() const;
  // Whether a player of this admin level sees the server in the in-game list.
  bool IsListedFor(int adminLevel) const;

  // The list the network manager holds before any download.
  static ServerInfo DefaultEntry() { return {"Local", "localhost", "", 0}; }

  bool operator==(const ServerInfo&) const = default;
};

}  // namespace tessera
