/*
 * Joins two transports into one by translating connection ids. Events from an inner transport go
 * up with its side folded into the id; sends and disconnects come down, and the id's lowest bit
 * picks the transport. Starting, stopping, polling and flushing reach both, the first before the
 * second.
 */
#include "server/DualServerTransport.hpp"

#include <algorithm>
#include <string>

namespace tessera {

DualServerTransport::DualServerTransport(std::unique_ptr<ServerTransport> first,
                                         std::unique_ptr<ServerTransport> second, std::uint16_t secondPort)
    : first_(std::move(first)), second_(std::move(second)), secondPort_(secondPort) {
  wire(*first_, 0);
  wire(*second_, 1);
}

void DualServerTransport::wire(ServerTransport& inner, int side) {
  // Inner id 5 on side 1 goes up as 11; on the way down 11 is odd, so the second transport gets 11
  // >> 1 = 5. The outer handler is looked up at each event, so it may be set after construction.
  inner.events.onConnected = [this, side](int id, const std::string& address) {
    if (events.onConnected) events.onConnected(Outer(id, side), address);
  };
  inner.events.onData = [this, side](int id, std::span<const std::uint8_t> frame) {
    if (events.onData) events.onData(Outer(id, side), frame);
  };
  inner.events.onDisconnected = [this, side](int id) {
    if (events.onDisconnected) events.onDisconnected(Outer(id, side));
  };
  inner.events.onError = [this, side](int id, const std::string& reason) {
    if (events.onError) events.onError(Outer(id, side), reason);
  };
}

bool DualServerTransport::Start(std::string_view address, std::uint16_t port) {
  if (!first_->Start(address, port)) return false;
  // Both sides run or neither does: if the second cannot start, the first is stopped again.
  if (!second_->Start(address, secondPort_)) {
    first_->Stop();
    return false;
  }
  return true;
}

void DualServerTransport::Stop() {
  first_->Stop();
  second_->Stop();
}

bool DualServerTransport::active() const { return first_->active() && second_->active(); }

void DualServerTransport::Send(int connectionId, std::span<const std::uint8_t> frame) {
  // A negative id still has a lowest bit, so without this check -1 would reach the second
  // transport.
  if (connectionId < 0) return;
  sideOf(connectionId).Send(connectionId >> 1, frame);
}

void DualServerTransport::Disconnect(int connectionId) {
  if (connectionId < 0) return;
  sideOf(connectionId).Disconnect(connectionId >> 1);
}

void DualServerTransport::Poll() {
  first_->Poll();
  second_->Poll();
}

void DualServerTransport::Flush() {
  first_->Flush();
  second_->Flush();
}

std::size_t DualServerTransport::batchSize() const { return std::min(first_->batchSize(), second_->batchSize()); }

std::size_t DualServerTransport::maxFrameSize() const {
  return std::min(first_->maxFrameSize(), second_->maxFrameSize());
}

}  // namespace tessera
