/*
 * Counts frames, bytes and errors while passing traffic through to the transport it owns. Connect
 * hooks the inner transport's events before connecting, so that events raised during the connect
 * are seen too; those hooks capture this, so the wrapper must stay at its address afterwards.
 */
#include "ui/CountingClientTransport.hpp"

namespace tessera {

CountingClientTransport::CountingClientTransport(std::unique_ptr<ClientTransport> inner,
                                                 std::shared_ptr<TrafficCounts> counts)
    : inner_(std::move(inner)), counts_(std::move(counts)) {}

bool CountingClientTransport::Connect(std::string_view address, std::uint16_t port) {
  // The owner sets our events before connecting; the inner transport reports through them.
  inner_->events.onConnected = [this] {
    if (events.onConnected) events.onConnected();
  };
  inner_->events.onData = [this](std::span<const std::uint8_t> frame) {
    // Counted before forwarding, so a frame counts even when no data handler is set.
    ++counts_->framesIn;
    counts_->bytesIn += frame.size();
    if (events.onData) events.onData(frame);
  };
  inner_->events.onDisconnected = [this] {
    if (events.onDisconnected) events.onDisconnected();
  };
  inner_->events.onError = [this](const std::string& reason) {
    ++counts_->errors;
    if (events.onError) events.onError(reason);
  };
  return inner_->Connect(address, port);
}

void CountingClientTransport::Send(std::span<const std::uint8_t> frame) {
  // Counted as handed over, whatever the inner transport then does with the frame.
  ++counts_->framesOut;
  counts_->bytesOut += frame.size();
  inner_->Send(frame);
}

}  // namespace tessera
