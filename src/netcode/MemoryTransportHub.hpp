#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace tessera {

class MemoryServerTransport;

// Listening in-memory servers of this process, by port. Frames travel through shared queues
// and are delivered only when the receiving end polls, so runs are deterministic.
class MemoryTransportHub {
 public:
  struct Link {
    std::deque<std::vector<std::uint8_t>> toServer;
    std::deque<std::vector<std::uint8_t>> toClient;
    bool clientClosed = false;
    bool serverClosed = false;
  };

  static bool Listen(std::uint16_t port, MemoryServerTransport& server);
  static void Unlisten(std::uint16_t port, const MemoryServerTransport& server);
  static MemoryServerTransport* Find(std::uint16_t port);
  static std::uint16_t FreePort();

 private:
  static std::map<std::uint16_t, MemoryServerTransport*>& servers();
};

}  // namespace tessera
