/*
 * Maps ports to listening servers through one process-wide table of non-owning pointers, with no
 * locking.
 */
#include "netcode/MemoryTransportHub.hpp"

namespace tessera {

std::map<std::uint16_t, MemoryServerTransport*>& MemoryTransportHub::servers() {
  // Built on first use, so it does not depend on the initialisation order of other statics.
  static std::map<std::uint16_t, MemoryServerTransport*> byPort;
  return byPort;
}

bool MemoryTransportHub::Listen(std::uint16_t port, MemoryServerTransport& server) {
  // emplace leaves an existing entry alone, so a taken port gives false.
  return servers().emplace(port, &server).second;
}

void MemoryTransportHub::Unlisten(std::uint16_t port, const MemoryServerTransport& server) {
  auto it = servers().find(port);
  if (it != servers().end() && it->second == &server) servers().erase(it);
}

MemoryServerTransport* MemoryTransportHub::Find(std::uint16_t port) {
  auto it = servers().find(port);
  return it == servers().end() ? nullptr : it->second;
}

std::uint16_t MemoryTransportHub::FreePort() {
  // A 16-bit counter would wrap to 0 after 65535 and never end the loop.
  for (std::uint32_t p = 40000; p < 65536; ++p) {
    if (servers().count(static_cast<std::uint16_t>(p)) == 0) return static_cast<std::uint16_t>(p);
  }
  return 0;
}

}  // namespace tessera
