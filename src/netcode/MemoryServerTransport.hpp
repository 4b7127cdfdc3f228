/*
 * Holds the server end of the in-memory connections and its entry in the port registry. A link
 * moves from pending_ to links_ during Poll, and leaves when PollLink sees either end closed or
 * when Stop clears both containers.
 */
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "netcode/MemoryTransportHub.hpp"
#include "netcode/ServerTransport.hpp"

namespace tessera {

// The in-memory server end, for tests: a server and clients in one process.
class MemoryServerTransport : public ServerTransport {
 public:
  explicit MemoryServerTransport(std::size_t batchSize = 1200, std::size_t maxFrameSize = 64 * 1024)
      : batchSize_(batchSize), maxFrameSize_(maxFrameSize) {}
  ~MemoryServerTransport() override;

  bool Start(std::string_view address, std::uint16_t port) override;
  void Stop() override;
  bool active() const override { return active_; }
  std::uint16_t port() const override { return port_; }
  void Send(int connectionId, std::span<const std::uint8_t> frame) override;
  void Disconnect(int connectionId) override;
  void Poll() override;
  std::size_t batchSize() const override { return batchSize_; }
  std::size_t maxFrameSize() const override { return maxFrameSize_; }

  // Called by a connecting MemoryClientTransport.
  void Accept(std::shared_ptr<MemoryTransportHub::Link> link) { pending_.push_back(std::move(link)); }

 private:
  void PollLink(int id);

  std::size_t batchSize_;
  std::size_t maxFrameSize_;
  bool active_ = false;
  std::uint16_t port_ = 0;
  // Not reset by Stop, so connections made after a restart do not repeat earlier ids.
  int nextId_ = 1;
  // Links without an id yet; Send and Disconnect cannot reach them, and Stop closes them without
  // an event.
  std::vector<std::shared_ptr<MemoryTransportHub::Link>> pending_;
  std::map<int, std::shared_ptr<MemoryTransportHub::Link>> links_;
};

}  // namespace tessera
