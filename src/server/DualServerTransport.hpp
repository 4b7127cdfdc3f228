#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "netcode/ServerTransport.hpp"

namespace tessera {

// Serves one game over two transports at once (TCP and ENet), so the network server sees a
// single stream of connections. A connection id carries its side in its lowest bit; the inner
// transports number their peers on their own.
class DualServerTransport : public ServerTransport {
 public:
  // `second` listens on `secondPort`; Start's port goes to `first`.
  DualServerTransport(std::unique_ptr<ServerTransport> first, std::unique_ptr<ServerTransport> second,
                      std::uint16_t secondPort);

  bool Start(std::string_view address, std::uint16_t port) override;
  void Stop() override;
  bool active() const override;
  std::uint16_t port() const override { return first_->port(); }
  std::uint16_t secondPort() const { return second_->port(); }
  void Send(int connectionId, std::span<const std::uint8_t> frame) override;
  void Disconnect(int connectionId) override;
  void Poll() override;
  void Flush() override;
  // The smaller of the two: a batch must fit whichever side it goes out on.
  std::size_t batchSize() const override;
  std::size_t maxFrameSize() const override;
  void SetPeerLimits(int connectionId, const PeerLimits& limits) override {
    sideOf(connectionId).SetPeerLimits(connectionId >> 1, limits);
  }

  static int Outer(int innerId, int side) { return innerId * 2 + side; }

 private:
  void wire(ServerTransport& inner, int side);
  ServerTransport& sideOf(int connectionId) const { return (connectionId & 1) == 0 ? *first_ : *second_; }

  std::unique_ptr<ServerTransport> first_;
  std::unique_ptr<ServerTransport> second_;
  std::uint16_t secondPort_;
};

}  // namespace tessera
