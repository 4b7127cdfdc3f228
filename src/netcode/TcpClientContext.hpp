#pragma once

#include <cstdint>
#include <memory>

namespace asio {
class io_context;
}

namespace tessera {

// The event loop that the TCP client transports of one process can share. Many clients in one
// process (the bots) then learn which sockets are ready from one wait instead of one each.
// Its handlers only move bytes into the transports' buffers; each transport hands its own
// frames and events to its owner in its own Poll, so a run on behalf of one client never calls
// into another. One thread uses it.
class TcpClientContext {
 public:
  TcpClientContext();
  ~TcpClientContext();
  TcpClientContext(const TcpClientContext&) = delete;
  TcpClientContext& operator=(const TcpClientContext&) = delete;

  // Runs what is ready (connects, reads, finished writes) without waiting.
  void Run();
  // How many runs there have been: a transport that has already seen the latest one runs the
  // loop again, so a round of polls over every client waits for the sockets once.
  std::uint64_t runs() const { return runs_; }
  asio::io_context& io();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::uint64_t runs_ = 0;
};

}  // namespace tessera
