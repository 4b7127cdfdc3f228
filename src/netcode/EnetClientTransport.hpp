/*
 * Holds the state of one ENet client connection, reusable after it closes. The limits are fixed at
 * construction, while the host, peer and flags follow the cycle of Connect, Poll and Close.
 */
#pragma once

#include "netcode/ClientTransport.hpp"

// Declared here so that users of this header need not include ENet's own.
struct _ENetHost;
struct _ENetPeer;

namespace tessera {

// The client end of the ENet transport.
class EnetClientTransport : public ClientTransport {
 public:
  static constexpr std::size_t kDefaultBatchSize = 16 * 1024;
  static constexpr std::size_t kDefaultMaxFrameSize = 256 * 1024;

  explicit EnetClientTransport(std::size_t batchSize = kDefaultBatchSize, std::size_t maxFrameSize = kDefaultMaxFrameSize)
      : batchSize_(batchSize), maxFrameSize_(maxFrameSize) {}
  ~EnetClientTransport() override { Disconnect(); }

  bool Connect(std::string_view address, std::uint16_t port) override;
  void Disconnect() override;
  bool connected() const override { return connected_; }
  void Send(std::span<const std::uint8_t> frame) override;
  void Poll() override;
  void Flush() override;
  std::size_t batchSize() const override { return batchSize_; }
  std::size_t maxFrameSize() const override { return maxFrameSize_; }

 private:
  void Close();

  std::size_t batchSize_;
  std::size_t maxFrameSize_;
  // Non-null exactly while this object holds a use of EnetLibrary between calls.
  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  bool polling_ = false;
  // Set by Disconnect during Poll, which clears it.
  bool disconnectRequested_ = false;
};

}  // namespace tessera
