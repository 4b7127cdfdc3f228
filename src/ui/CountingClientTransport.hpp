#pragma once

#include <cstdint>
#include <memory>

#include "netcode/ClientTransport.hpp"

namespace tessera {

// What went over a connection, counted where the transport hands frames in and out.
struct TrafficCounts {
  std::uint64_t framesIn = 0, framesOut = 0;
  std::uint64_t bytesIn = 0, bytesOut = 0;
  std::uint64_t errors = 0;
};

// A transport that passes everything to another and counts it (the load generator's figures).
class CountingClientTransport : public ClientTransport {
 public:
  CountingClientTransport(std::unique_ptr<ClientTransport> inner, std::shared_ptr<TrafficCounts> counts);

  bool Connect(std::string_view address, std::uint16_t port) override;
  void Disconnect() override { inner_->Disconnect(); }
  bool connected() const override { return inner_->connected(); }
  void Send(std::span<const std::uint8_t> frame) override;
  void Poll() override { inner_->Poll(); }
  void Flush() override { inner_->Flush(); }
  std::size_t batchSize() const override { return inner_->batchSize(); }
  std::size_t maxFrameSize() const override { return inner_->maxFrameSize(); }

 private:
  std::unique_ptr<ClientTransport> inner_;
  std::shared_ptr<TrafficCounts> counts_;
};

}  // namespace tessera
