#pragma once

#include <algorithm>
#include <map>

#include "netcode/ServerTransport.hpp"

struct _ENetHost;
struct _ENetPeer;

namespace tessera {

// Reliable UDP on ENet: every frame is one reliable packet on channel 0. Polled with a zero
// timeout, so the frame loop never waits.
class EnetServerTransport : public ServerTransport {
 public:
  static constexpr std::size_t kDefaultBatchSize = 16 * 1024;
  static constexpr std::size_t kDefaultMaxFrameSize = 256 * 1024;
  static constexpr std::size_t kDefaultMaxPeers = 1024;
  static constexpr std::size_t kProtocolMaxPeers = 4095;  // ENet's peer ids have 12 bits

  // ENet allocates and walks every peer slot of its host each service: `maxPeers` is what the
  // server expects at most, not a round figure.
  explicit EnetServerTransport(std::size_t batchSize = kDefaultBatchSize, std::size_t maxFrameSize = kDefaultMaxFrameSize,
                               std::size_t maxPeers = kDefaultMaxPeers)
      : batchSize_(batchSize), maxFrameSize_(maxFrameSize), maxPeers_(std::clamp<std::size_t>(maxPeers, 1, kProtocolMaxPeers)) {}
  ~EnetServerTransport() override { Stop(); }

  bool Start(std::string_view address, std::uint16_t port) override;
  void Stop() override;
  bool active() const override { return host_ != nullptr; }
  std::uint16_t port() const override { return port_; }
  void Send(int connectionId, std::span<const std::uint8_t> frame) override;
  void Disconnect(int connectionId) override;
  void Poll() override;
  void Flush() override;
  std::size_t batchSize() const override { return batchSize_; }
  std::size_t maxFrameSize() const override { return maxFrameSize_; }
  void SetPeerLimits(int connectionId, const PeerLimits& limits) override;

 private:
  std::size_t batchSize_;
  std::size_t maxFrameSize_;
  std::size_t maxPeers_;
  _ENetHost* host_ = nullptr;
  std::uint16_t port_ = 0;
  int nextId_ = 1;
  std::map<int, _ENetPeer*> peers_;
  std::map<int, std::size_t> frameLimits_;  // peers with a smaller frame limit than the host's
};

}  // namespace tessera
