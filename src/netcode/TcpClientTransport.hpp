#pragma once

#include <memory>

#include "netcode/ClientTransport.hpp"

namespace tessera {

// The client end of the TCP transport; same framing, same polling.
class TcpClientTransport : public ClientTransport {
 public:
  static constexpr std::size_t kDefaultBatchSize = 16 * 1024;
  static constexpr std::size_t kDefaultMaxFrameSize = 256 * 1024;

  explicit TcpClientTransport(std::size_t batchSize = kDefaultBatchSize, std::size_t maxFrameSize = kDefaultMaxFrameSize);
  ~TcpClientTransport() override;

  bool Connect(std::string_view address, std::uint16_t port) override;
  void Disconnect() override;
  bool connected() const override { return connected_; }
  void Send(std::span<const std::uint8_t> frame) override;
  void Poll() override;
  std::size_t batchSize() const override { return batchSize_; }
  std::size_t maxFrameSize() const override { return maxFrameSize_; }

 private:
  struct Impl;
  void Read();
  void Write();
  void Fail(const std::string& reason);

  std::size_t batchSize_;
  std::size_t maxFrameSize_;
  std::unique_ptr<Impl> impl_;
  bool connected_ = false;
  bool polling_ = false;              // handlers are running inside Poll
  bool disconnectRequested_ = false;  // a handler asked to close: done when Poll ends
};

}  // namespace tessera
