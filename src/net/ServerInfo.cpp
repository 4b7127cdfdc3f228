/*
 * Reads a server's port text strictly and decides who sees the server.
 */
#include "net/ServerInfo.hpp"

#include <charconv>

namespace tessera {

std::uint16_t ServerInfo::PortNumber() const {
  unsigned value = 0;
  const char* first = port.data();
  const char* last = port.data() + port.size();
  if (first == last || *first < '0' || *first > '9') return 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // Trailing text is refused too: "7777x" stops at the x, so end differs from last.
  if (error != std::errc{} || end != last || value == 0 || value > 65535) return 0;
  return static_cast<std::uint16_t>(value);
}

bool ServerInfo::IsListedFor(int adminLevel) const {
  if (restriction == 0) return true;
  return restriction > 0 && adminLevel != 0;
}

}  // namespace tessera
