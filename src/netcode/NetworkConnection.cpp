/*
 * Limits pongs with a token bucket, hands queued batches to the send callback, and closes the link
 * after one last flush.
 */
#include "netcode/NetworkConnection.hpp"

#include <algorithm>

#include "engine/Log.hpp"

namespace tessera {

NetworkConnection::NetworkConnection(int connectionId, std::string address, std::size_t batchSize, SendFn send,
                                     DisconnectFn disconnect)
    : connectionId_(connectionId),
      address_(std::move(address)),
      batcher_(batchSize),
      send_(std::move(send)),
      disconnect_(std::move(disconnect)) {}

void NetworkConnection::ReportSendFailure(std::string_view fullName, const NetworkError& error) const {
  if (log_ != nullptr) log_->errorf("{} to connection {} not sent: {}", fullName, connectionId_, error.what());
}

bool NetworkConnection::TakePong(double now, double burst, double perSecond) {
  // A negative pongs_ means none was spent yet, so the bucket starts full. With burst 5 and
  // perSecond 2, a level of 0 at time 10 is 1.0 at 10.5, enough for one pong.
  double level = pongs_ < 0 ? burst : std::min(burst, pongs_ + std::max(0.0, now - pongsAt_) * perSecond);
  // A refusal stores nothing, so part of a refill keeps building up from the last pong granted.
  if (level < 1.0) return false;
  pongs_ = level - 1.0;
  pongsAt_ = now;
  return true;
}

void NetworkConnection::Flush(double localTime) {
  batcher_.Flush(localTime, [this](std::span<const std::uint8_t> batch) {
    if (send_) send_(batch);
  });
}

void NetworkConnection::Disconnect(double localTime) {
  if (isClosing_) return;
  Flush(localTime);  // an error message queued just before must still reach the peer
  isClosing_ = true;
  if (disconnect_) disconnect_();
}

}  // namespace tessera
