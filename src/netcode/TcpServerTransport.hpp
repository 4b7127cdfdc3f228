#pragma once

#include <unordered_map>
#include <memory>
#include <vector>

#include "netcode/ServerTransport.hpp"

namespace tessera {

// TCP on asio: every frame is a uint length and the bytes. Sockets are read asynchronously on
// a private io_context that Poll runs without blocking, so the frame loop never waits.
//
// Writes are plain non-blocking sends of each peer's queued frames. By default they go out as
// they are sent (and what a full socket left over, at the next Poll). With `writeOnThread` a
// thread of the transport's own makes them, a whole round at each Flush: with a thousand peers
// the system calls of the sends (on loopback they carry the receiving side's work too) cost as
// much as the rest of the server's tick, and they run on another core meanwhile. The game
// thread then touches a peer's written bytes only while that thread is idle. A round of fewer
// than `threadedRoundPeers` peers is written on the game thread at once: for a handful of
// peers the hand-over costs more than the sends, and a client ticked right after the server in
// the same thread (the in-process tests) gets the tick's frames in that same frame.
class TcpServerTransport : public ServerTransport {
 public:
  static constexpr std::size_t kDefaultBatchSize = 16 * 1024;
  static constexpr std::size_t kDefaultMaxFrameSize = 256 * 1024;
  static constexpr std::size_t kMaxPendingBytes = 16 * 1024 * 1024;  // per peer, not yet written
  static constexpr std::size_t kThreadedRoundPeers = 32;

  explicit TcpServerTransport(std::size_t batchSize = kDefaultBatchSize, std::size_t maxFrameSize = kDefaultMaxFrameSize,
                              bool writeOnThread = false, std::size_t threadedRoundPeers = kThreadedRoundPeers);
  ~TcpServerTransport() override;

  bool Start(std::string_view address, std::uint16_t port) override;
  void Stop() override;
  bool active() const override;
  std::uint16_t port() const override { return port_; }
  void Send(int connectionId, std::span<const std::uint8_t> frame) override;
  void Disconnect(int connectionId) override;
  void Poll() override;
  void Flush() override;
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
  // Game thread: the frames queued since the last round join what is still to be written.
  void Hand(Peer& peer);
  // Either thread (never both at once): sends what the round's peers hold.
  static void WriteRound(const std::vector<std::shared_ptr<Peer>>& round);
  void StartRound();
  void WaitForWriter();
  bool writerIdle();
  void WriterLoop();
  // Game thread, writer idle: closing peers with nothing left and failed writes become dead.
  void SettleWrites();
  void ReapDeadPeers();

  std::size_t batchSize_;
  std::size_t maxFrameSize_;
  std::uint16_t port_ = 0;
  int nextId_ = 1;
  std::unique_ptr<Impl> impl_;
  std::unordered_map<int, std::shared_ptr<Peer>> peers_;
  std::vector<std::shared_ptr<Peer>> peerList_;  // the same, in the order they came: walked every tick
  bool polling_ = false;
  bool stopRequested_ = false;
  bool writeOnThread_;
  std::size_t threadedRoundPeers_;
  std::vector<std::shared_ptr<Peer>> round_;  // the writer's, while a round runs
  struct Writer;
  std::unique_ptr<Writer> writer_;
};

}  // namespace tessera
