#include "netcode/EnetServerTransport.hpp"

#include <enet/enet.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "netcode/EnetLibrary.hpp"

namespace tessera {

namespace {
int IdOf(ENetPeer* peer) { return static_cast<int>(reinterpret_cast<std::intptr_t>(peer->data)); }
}  // namespace

bool EnetServerTransport::Start(std::string_view address, std::uint16_t port) {
  if (host_ != nullptr || !EnetLibrary::Acquire()) return false;
  ENetAddress bind{};
  bind.host = ENET_HOST_ANY;
  if (!address.empty() && enet_address_set_host(&bind, std::string(address).c_str()) != 0) {
    EnetLibrary::Release();
    return false;
  }
  bind.port = port;
  host_ = enet_host_create(&bind, maxPeers_, 2, 0, 0);
  if (host_ == nullptr) {
    EnetLibrary::Release();
    return false;
  }
  // ENet itself would reassemble packets of up to 32 MiB per peer before our size check sees
  // them. Packets a little over our limit still reach the check (which drops the peer); larger
  // ones ENet refuses itself, and a peer may have only a few frames' worth waiting.
  host_->maximumPacketSize = 2 * maxFrameSize_;
  host_->maximumWaitingData = 4 * maxFrameSize_;
  port_ = host_->address.port;
  return true;
}

void EnetServerTransport::Stop() {
  if (host_ == nullptr) return;
  for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, 0);
  peers_.clear();
  enet_host_flush(host_);
  enet_host_destroy(host_);
  host_ = nullptr;
  EnetLibrary::Release();
}

void EnetServerTransport::Send(int connectionId, std::span<const std::uint8_t> frame) {
  auto it = peers_.find(connectionId);
  if (it == peers_.end()) return;
  if (frame.size() > maxFrameSize_) {
    if (events.onError) events.onError(connectionId, "outgoing frame of " + std::to_string(frame.size()) + " bytes is over the limit");
    return;
  }
  ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
  if (enet_peer_send(it->second, 0, packet) != 0) enet_packet_destroy(packet);
}

void EnetServerTransport::Flush() {
  if (host_ != nullptr) enet_host_flush(host_);
}

void EnetServerTransport::SetPeerLimits(int connectionId, const PeerLimits& limits) {
  // ENet keeps its own windows on what is in flight; the frame size is what it leaves to us.
  if (peers_.count(connectionId) != 0) frameLimits_[connectionId] = std::min(limits.maxFrameSize, maxFrameSize_);
}

void EnetServerTransport::Disconnect(int connectionId) {
  auto it = peers_.find(connectionId);
  if (it == peers_.end()) return;
  // After what is queued; the disconnect event follows from Poll.
  enet_peer_disconnect_later(it->second, 0);
}

void EnetServerTransport::Poll() {
  if (host_ == nullptr) return;
  ENetEvent event;
  while (host_ != nullptr && enet_host_service(host_, &event, 0) > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        int id = nextId_++;
        event.peer->data = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
        peers_[id] = event.peer;
        char ip[64] = {};
        enet_address_get_host_ip(&event.peer->address, ip, sizeof ip);
        if (events.onConnected) events.onConnected(id, ip);
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        int id = IdOf(event.peer);
        auto limit = frameLimits_.find(id);
        const std::size_t maxFrame = limit == frameLimits_.end() ? maxFrameSize_ : limit->second;
        if (event.packet->dataLength > maxFrame) {
          if (events.onError) events.onError(id, "frame of " + std::to_string(event.packet->dataLength) + " bytes is over the limit");
          enet_peer_disconnect(event.peer, 0);
        } else if (peers_.count(id) != 0 && events.onData) {
          events.onData(id, std::span<const std::uint8_t>(event.packet->data, event.packet->dataLength));
        }
        enet_packet_destroy(event.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        int id = IdOf(event.peer);
        event.peer->data = nullptr;
        frameLimits_.erase(id);
        if (peers_.erase(id) != 0 && events.onDisconnected) events.onDisconnected(id);
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
}

}  // namespace tessera
