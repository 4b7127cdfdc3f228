/*
 * Plays the client side of an in-process connection over a Link shared with the server. Connect,
 * Send and Disconnect only change flags and queues; the events come from Poll, which reports the
 * connection, then delivers frames, then reports a close.
 */
#include "netcode/MemoryClientTransport.hpp"

#include "netcode/MemoryServerTransport.hpp"

namespace tessera {

bool MemoryClientTransport::Connect(std::string_view, std::uint16_t port) {
  if (link_ || connecting_) return false;
  connecting_ = true;
  MemoryServerTransport* server = MemoryTransportHub::Find(port);
  if (server == nullptr) {
    refused_ = true;  // reported from Poll, as a network would
    return true;
  }
  link_ = std::make_shared<MemoryTransportHub::Link>();
  server->Accept(link_);
  return true;
}

void MemoryClientTransport::Disconnect() {
  if (link_) link_->clientClosed = true;
  link_.reset();
  connecting_ = false;
  connected_ = false;
}

void MemoryClientTransport::Send(std::span<const std::uint8_t> frame) {
  if (!link_ || link_->clientClosed) return;
  link_->toServer.emplace_back(frame.begin(), frame.end());
}

void MemoryClientTransport::Poll() {
  if (refused_) {
    refused_ = false;
    connecting_ = false;
    if (events.onError) events.onError("no memory server on that port");
    if (events.onDisconnected) events.onDisconnected();
    return;
  }
  if (!link_) return;
  // A handler may call Disconnect and reset link_. This copy keeps the queues alive, and comparing
  // it with link_ shows whether the connection is still the same one.
  std::shared_ptr<MemoryTransportHub::Link> link = link_;
  // If the server closed before this first poll, onConnected is skipped but onDisconnected still
  // follows.
  if (connecting_ && !link->serverClosed) {
    connecting_ = false;
    connected_ = true;
    if (events.onConnected) events.onConnected();
  }
  // Frames queued before the server closed are still delivered ahead of the disconnect event.
  while (link_ == link && !link->toClient.empty()) {
    std::vector<std::uint8_t> frame = std::move(link->toClient.front());
    link->toClient.pop_front();
    if (frame.size() > maxFrameSize_) {
      if (events.onError) events.onError("frame of " + std::to_string(frame.size()) + " bytes is over the limit");
      link->clientClosed = true;
      break;
    }
    if (events.onData) events.onData(frame);
  }
  if (link_ == link && (link->serverClosed || link->clientClosed)) {
    link_.reset();
    connected_ = false;
    connecting_ = false;
    if (events.onDisconnected) events.onDisconnected();
  }
}

}  // namespace tessera
