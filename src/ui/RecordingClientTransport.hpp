#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "netcode/ClientTransport.hpp"
#include "ui/SessionRecording.hpp"

namespace tessera {

// A transport that passes everything to another and writes every batch received into a
// session recording. A batch is written after the client has read it, with the sign-in
// secrets the client then holds (the token it was just given) scrubbed out; what the client
// sends (the password proof among it) is never written.
class RecordingClientTransport : public ClientTransport {
 public:
  using Secrets = std::function<std::vector<std::string>()>;

  RecordingClientTransport(std::unique_ptr<ClientTransport> inner, std::shared_ptr<SessionRecording> recording,
                           Secrets secrets);

  bool Connect(std::string_view address, std::uint16_t port) override;
  void Disconnect() override { inner_->Disconnect(); }
  bool connected() const override { return inner_->connected(); }
  void Send(std::span<const std::uint8_t> frame) override { inner_->Send(frame); }
  void Poll() override { inner_->Poll(); }
  void Flush() override { inner_->Flush(); }
  std::size_t batchSize() const override { return inner_->batchSize(); }
  std::size_t maxFrameSize() const override { return inner_->maxFrameSize(); }

 private:
  std::unique_ptr<ClientTransport> inner_;
  std::shared_ptr<SessionRecording> recording_;
  Secrets secrets_;
  std::chrono::steady_clock::time_point start_;
};

// Plays a session recording into a client with no server: connecting succeeds at once, each
// batch arrives when its time has come, everything sent goes nowhere.
class ReplayClientTransport : public ClientTransport {
 public:
  using Clock = std::function<double()>;  // seconds since the program started

  ReplayClientTransport(std::vector<SessionRecording::Batch> batches, Clock clock);

  bool Connect(std::string_view address, std::uint16_t port) override;
  void Disconnect() override;
  bool connected() const override { return connected_; }
  void Send(std::span<const std::uint8_t>) override {}
  void Poll() override;
  std::size_t batchSize() const override { return 1200; }
  std::size_t maxFrameSize() const override { return 16u * 1024u * 1024u; }

  bool finished() const { return next_ >= batches_.size(); }
  std::size_t delivered() const { return next_; }

 private:
  std::vector<SessionRecording::Batch> batches_;
  Clock clock_;
  double start_ = 0.0;
  std::size_t next_ = 0;
  bool connected_ = false;
  bool announced_ = false;
};

}  // namespace tessera
