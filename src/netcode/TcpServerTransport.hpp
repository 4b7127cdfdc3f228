#pragma once

#include <map>
#include <memory>
#include <vector>

#include "netcode/ServerTransport.hpp"

namespace tessera {

// TCP on asio: every frame is a uint length and the bytes. Sockets run asynchronously on a
// private io_context that Poll runs without blocking, so the frame loop never waits.
class TcpServerTransport : public ServerTransport {
 public:
  static constexpr std::size_t kDefaultBatchSize = 16 * 1024;
  static constexpr std::size_t kDefaultMaxFrameSize = 256 * 1024;
  static constexpr std::size_t kMaxPendingBytes = 16 * 1024 * 1024;  // per peer, not yet written

  explicit TcpServerTransport(std::size_t batchSize = kDefaultBatchSize, std::size_t maxFrameSize = kDefaultMaxFrameSize);
  ~TcpServerTransport() override;

  bool Start(std::string_view address, std::uint16_t port) override;
  void Stop() override;
  bool active() const override;
  std::uint16_t port() const override { return port_; }
  void Send(int connectionId, std::span<const std::uint8_t> frame) override;
  void Disconnect(int connectionId) override;
  void Poll() override;
  std::size_t batchSize() const override { return batchSize_; }
  std::size_t maxFrameSize() const override { return maxFrameSize_; }
  void SetPeerLimits(int connectionId, const PeerLimits& limits) override;
  // Bytes a peer has been sent and not yet taken (0 for an unknown peer).
  std::size_t pendingBytes(int connectionId) const;

 private:
  struct Impl;
  struct Peer;
  void Accept();
  void Read(const std::shared_ptr<Peer>& peer);
  void OnRead(const std::shared_ptr<Peer>& peer, std::size_t n);
  void Write(const std::shared_ptr<Peer>& peer);
  void ReapDeadPeers();

  std::size_t batchSize_;
  std::size_t maxFrameSize_;
  std::uint16_t port_ = 0;
  int nextId_ = 1;
  std::unique_ptr<Impl> impl_;
  std::map<int, std::shared_ptr<Peer>> peers_;
  bool polling_ = false;
  bool stopRequested_ = false;
};

}  // namespace tessera
