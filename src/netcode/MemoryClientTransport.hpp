/*
 * Holds one client's half of a shared Link plus the flags that Poll turns into events. Frames are
 * copied into the Link's queues at once, so the inherited empty Flush is enough.
 */
#pragma once

#include <memory>

#include "netcode/ClientTransport.hpp"
#include "netcode/MemoryTransportHub.hpp"

namespace tessera {

// The in-memory client end, for tests.
class MemoryClientTransport : public ClientTransport {
 public:
  explicit MemoryClientTransport(std::size_t batchSize = 1200, std::size_t maxFrameSize = 64 * 1024)
      : batchSize_(batchSize), maxFrameSize_(maxFrameSize) {}
  ~MemoryClientTransport() override { Disconnect(); }

  bool Connect(std::string_view address, std::uint16_t port) override;
  void Disconnect() override;
  bool connected() const override { return connected_; }
  void Send(std::span<const std::uint8_t> frame) override;
  void Poll() override;
  std::size_t batchSize() const override { return batchSize_; }
  std::size_t maxFrameSize() const override { return maxFrameSize_; }

 private:
  std::size_t batchSize_;
  std::size_t maxFrameSize_;
  // Shared with the server, so either end can drop it while the other still reads the flags.
  std::shared_ptr<MemoryTransportHub::Link> link_;
  bool connecting_ = false;
  bool connected_ = false;
  // Connect found no server; the next Poll reports it.
  bool refused_ = false;
};

}  // namespace tessera
