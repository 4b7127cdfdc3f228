/*
 * Serves in-process clients through the Links they hand over. Accept parks a link in pending_, and
 * the next Poll gives it an id, announces it and then drains its incoming queue. Closing is done
 * by flag: each end marks the shared Link, and the other notices when it polls.
 */
#include "netcode/MemoryServerTransport.hpp"

namespace tessera {

MemoryServerTransport::~MemoryServerTransport() { Stop(); }

bool MemoryServerTransport::Start(std::string_view, std::uint16_t port) {
  if (active_) return false;
  if (port == 0) port = MemoryTransportHub::FreePort();
  // Zero here means that FreePort found nothing.
  if (port == 0 || !MemoryTransportHub::Listen(port, *this)) return false;
  port_ = port;
  active_ = true;
  return true;
}

void MemoryServerTransport::Stop() {
  if (!active_) return;
  // Clients learn of the stop from this flag, so it must be set before the links are dropped.
  for (auto& link : pending_) link->serverClosed = true;
  for (auto& [id, link] : links_) link->serverClosed = true;
  pending_.clear();
  links_.clear();
  MemoryTransportHub::Unlisten(port_, *this);
  active_ = false;
}

void MemoryServerTransport::Send(int connectionId, std::span<const std::uint8_t> frame) {
  auto it = links_.find(connectionId);
  if (it == links_.end() || it->second->serverClosed) return;
  it->second->toClient.emplace_back(frame.begin(), frame.end());
}

void MemoryServerTransport::Disconnect(int connectionId) {
  auto it = links_.find(connectionId);
  if (it != links_.end()) it->second->serverClosed = true;  // the event follows in Poll
}

void MemoryServerTransport::Poll() {
  if (!active_) return;
  // Taken out first, so a client that connects from within a handler waits for the next Poll.
  std::vector<std::shared_ptr<MemoryTransportHub::Link>> accepted = std::move(pending_);
  pending_.clear();
  for (auto& link : accepted) {
    int id = nextId_++;
    links_[id] = link;
    if (events.onConnected) events.onConnected(id, "memory");
  }
  // Handlers may change links_, so the walk uses a copy of the ids and PollLink looks each one up
  // again.
  std::vector<int> ids;
  for (auto& [id, link] : links_) ids.push_back(id);
  for (int id : ids) PollLink(id);
}

void MemoryServerTransport::PollLink(int id) {
  auto it = links_.find(id);
  if (it == links_.end()) return;
  std::shared_ptr<MemoryTransportHub::Link> link = it->second;
  // A client's close does not stop this loop, so its last frames arrive before onDisconnected; a
  // server-side close leaves the rest unread.
  while (!link->serverClosed && !link->toServer.empty()) {
    std::vector<std::uint8_t> frame = std::move(link->toServer.front());
    link->toServer.pop_front();
    if (frame.size() > maxFrameSize_) {
      if (events.onError) events.onError(id, "frame of " + std::to_string(frame.size()) + " bytes is over the limit");
      link->serverClosed = true;
      break;
    }
    if (events.onData) events.onData(id, frame);
  }
  if (link->clientClosed || link->serverClosed) {
    link->serverClosed = true;
    links_.erase(id);
    if (events.onDisconnected) events.onDisconnected(id);
  }
}

}  // namespace tessera
