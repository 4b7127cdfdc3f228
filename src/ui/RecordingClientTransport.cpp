/*
 * Two client transports: one records the batches another transport delivers, the other plays
 * recorded batches back on a clock. The recorder puts its own handlers on the inner transport and
 * forwards each event; the player hands out its events from Poll and Disconnect.
 */
#include "ui/RecordingClientTransport.hpp"

namespace tessera {

RecordingClientTransport::RecordingClientTransport(std::unique_ptr<ClientTransport> inner,
                                                   std::shared_ptr<SessionRecording> recording, Secrets secrets)
    : inner_(std::move(inner)), recording_(std::move(recording)), secrets_(std::move(secrets)) {}

bool RecordingClientTransport::Connect(std::string_view address, std::uint16_t port) {
  start_ = std::chrono::steady_clock::now();
  // Set before the inner Connect, so events raised during it are forwarded too. The handlers hold
  // this, so the object must stay in place while inner_ can raise events.
  inner_->events.onConnected = [this] {
    if (events.onConnected) events.onConnected();
  };
  inner_->events.onData = [this](std::span<const std::uint8_t> frame) {
    // Copied first: the client may tear the connection down while reading it.
    std::vector<std::uint8_t> copy(frame.begin(), frame.end());
    // Taken before the client reads the batch, so the time spent reading does not shift the
    // recorded one.
    const double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    if (events.onData) events.onData(frame);
    SessionRecording::Scrub(copy, secrets_ ? secrets_() : std::vector<std::string>{});
    recording_->Append(at, copy);
  };
  inner_->events.onDisconnected = [this] {
    if (events.onDisconnected) events.onDisconnected();
  };
  inner_->events.onError = [this](const std::string& reason) {
    if (events.onError) events.onError(reason);
  };
  return inner_->Connect(address, port);
}

ReplayClientTransport::ReplayClientTransport(std::vector<SessionRecording::Batch> batches, Clock clock)
    : batches_(std::move(batches)), clock_(std::move(clock)) {}

bool ReplayClientTransport::Connect(std::string_view, std::uint16_t) {
  connected_ = true;
  // The connected event waits for the first Poll.
  announced_ = false;
  start_ = clock_();
  next_ = 0;
  return true;
}

void ReplayClientTransport::Disconnect() {
  if (!connected_) return;
  // Cleared before the event, so a Disconnect from inside the handler returns at once.
  connected_ = false;
  if (events.onDisconnected) events.onDisconnected();
}

void ReplayClientTransport::Poll() {
  if (!connected_) return;
  if (!announced_) {
    announced_ = true;
    if (events.onConnected) events.onConnected();
  }
  const double now = clock_() - start_;
  // Stops at the first batch not yet due: with times 0, 0.4 and 2, a Poll at second 1 delivers
  // two. connected_ is tested each round because a handler may disconnect.
  while (connected_ && next_ < batches_.size() && batches_[next_].time <= now) {
    const SessionRecording::Batch& b = batches_[next_++];
    if (events.onData) events.onData(b.bytes);
  }
}

}  // namespace tessera
