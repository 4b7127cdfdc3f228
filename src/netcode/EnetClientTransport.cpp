/*
 * Runs one ENet host with a single outgoing peer behind the polled client interface. Connect only
 * starts the handshake; Poll then services the host, sets connected_ and raises the events. Every
 * way out ends in Close, which destroys the host and gives back the library hold. Because handlers
 * run inside Poll's service loop, a Disconnect made there is put off until the loop has ended.
 */
#include "netcode/EnetClientTransport.hpp"

#include <enet/enet.h>

#include <string>

#include "netcode/EnetLibrary.hpp"

namespace tessera {

bool EnetClientTransport::Connect(std::string_view address, std::uint16_t port) {
  // Each failure below must give back the hold taken here, or ENet's use count never returns to
  // zero.
  if (host_ != nullptr || !EnetLibrary::Acquire()) return false;
  ENetAddress to{};
  if (enet_address_set_host(&to, std::string(address).c_str()) != 0) {
    EnetLibrary::Release();
    return false;
  }
  to.port = port;
  host_ = enet_host_create(nullptr, 1, 2, 0, 0);
  if (host_ == nullptr) {
    EnetLibrary::Release();
    return false;
  }
  peer_ = enet_host_connect(host_, &to, 2, 0);
  if (peer_ == nullptr) {
    // The host exists by now, so Close has to destroy it as well as release the library.
    Close();
    return false;
  }
  // A server that is not there should be reported within seconds, not half a minute.
  enet_peer_timeout(peer_, 4, 2000, 4000);
  return true;
}

void EnetClientTransport::Close() {
  if (host_ == nullptr) return;
  if (peer_ != nullptr) {
    // Queued frames go out first, since disconnect_now discards the peer's queues.
    enet_host_flush(host_);
    enet_peer_disconnect_now(peer_, 0);
  }
  enet_host_destroy(host_);
  host_ = nullptr;
  peer_ = nullptr;
  connected_ = false;
  EnetLibrary::Release();
}

void EnetClientTransport::Disconnect() {
  if (polling_) {
    disconnectRequested_ = true;  // the host cannot go away inside its own service loop
    return;
  }
  Close();
}

void EnetClientTransport::Send(std::span<const std::uint8_t> frame) {
  if (!connected_) return;
  if (frame.size() > maxFrameSize_) {
    if (events.onError) events.onError("outgoing frame of " + std::to_string(frame.size()) + " bytes is over the limit");
    return;
  }
  ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
  // ENet takes ownership of the packet only when the send succeeds.
  if (enet_peer_send(peer_, 0, packet) != 0) enet_packet_destroy(packet);
}

void EnetClientTransport::Flush() {
  if (host_ != nullptr && connected_) enet_host_flush(host_);
}

void EnetClientTransport::Poll() {
  if (host_ == nullptr) return;
  polling_ = true;
  ENetEvent event;
  bool lost = false;
  while (!disconnectRequested_ && !lost && enet_host_service(host_, &event, 0) > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        connected_ = true;
        enet_peer_timeout(peer_, 0, 0, 0);  // ENet's defaults once connected
        if (events.onConnected) events.onConnected();
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (event.packet->dataLength > maxFrameSize_) {
          if (events.onError) events.onError("frame of " + std::to_string(event.packet->dataLength) + " bytes is over the limit");
          lost = true;
        } else if (events.onData) {
          // The span points into the packet destroyed just below, so a handler must copy whatever
          // it keeps.
          events.onData(std::span<const std::uint8_t>(event.packet->data, event.packet->dataLength));
        }
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        // ENet has already reset this peer; null stops Close from disconnecting it again.
        peer_ = nullptr;
        lost = true;
        break;
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  polling_ = false;
  // A disconnect asked for by a handler closes without raising onDisconnected, even if the link
  // was lost too.
  if (disconnectRequested_) {
    disconnectRequested_ = false;
    Close();
    return;
  }
  if (lost) {
    // Closing comes before the event, so the handler finds host_ null and may call Connect again.
    Close();
    if (events.onDisconnected) events.onDisconnected();
  }
}

}  // namespace tessera
