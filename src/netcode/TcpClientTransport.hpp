#pragma once

#include <memory>
#include <string>

#include "netcode/ClientTransport.hpp"

namespace tessera {

class TcpClientContext;

// The client end of the TCP transport; same framing, same polling. Transports given the same
// context share its event loop (see TcpClientContext); one made without gets its own.
class TcpClientTransport : public ClientTransport {
 public:
  static constexpr std::size_t kDefaultBatchSize = 16 * 1024;
  static constexpr std::size_t kDefaultMaxFrameSize = 256 * 1024;

  explicit TcpClientTransport(std::size_t batchSize = kDefaultBatchSize, std::size_t maxFrameSize = kDefaultMaxFrameSize,
                              std::shared_ptr<TcpClientContext> context = nullptr);
  explicit TcpClientTransport(std::shared_ptr<TcpClientContext> context);
  ~TcpClientTransport() override;

  bool Connect(std::string_view address, std::uint16_t port) override;
  void Disconnect() override;
  bool connected() const override { return connected_; }
  void Send(std::span<const std::uint8_t> frame) override;
  void Poll() override;
  void Flush() override;
  std::size_t batchSize() const override { return batchSize_; }
  std::size_t maxFrameSize() const override { return maxFrameSize_; }

 private:
  struct Link;
  void DeliverFrames();
  void Close();

  std::size_t batchSize_;
  std::size_t maxFrameSize_;
  std::shared_ptr<TcpClientContext> context_;  // before link_: a link ends before its loop
  std::shared_ptr<Link> link_;                 // the loop's handlers hold it too
  std::uint64_t seenRuns_ = 0;
  bool connected_ = false;
  bool sentThisRound_ = false;        // a Send wrote since the last Poll or Flush
  bool polling_ = false;              // handlers are running inside Poll
  bool disconnectRequested_ = false;  // a handler asked to close: done when Poll ends
};

}  // namespace tessera
