#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tessera {

// The server end of a transport. Nothing happens between calls: Poll delivers the events that
// arrived since the last one (new peers, data, peers gone, errors) without blocking.
class ServerTransport {
 public:
  struct Events {
    std::function<void(int connectionId, const std::string& address)> onConnected;
    std::function<void(int connectionId, std::span<const std::uint8_t> frame)> onData;
    std::function<void(int connectionId)> onDisconnected;
    std::function<void(int connectionId, const std::string& reason)> onError;
  };

  virtual ~ServerTransport() = default;
  // Port 0 picks a free port; port() tells which.
  virtual bool Start(std::string_view address, std::uint16_t port) = 0;
  virtual void Stop() = 0;
  virtual bool active() const = 0;
  virtual std::uint16_t port() const = 0;
  virtual void Send(int connectionId, std::span<const std::uint8_t> frame) = 0;
  virtual void Disconnect(int connectionId) = 0;
  virtual void Poll() = 0;
  // Puts on the wire what the Sends since the last call queued. The network server calls it once
  // at the end of its send stage, so a transport that packs frames into datagrams packs a
  // whole tick's; a transport that writes at once ignores it.
  virtual void Flush() {}
  // Batches are closed at batchSize(); no frame may exceed maxFrameSize(), and a peer that
  // sends a larger one is disconnected.
  virtual std::size_t batchSize() const = 0;
  virtual std::size_t maxFrameSize() const = 0;

  // What one peer may make this side hold. The network server keeps these small until the peer
  // has signed in. A transport that cannot apply one ignores it.
  struct PeerLimits {
    std::size_t maxFrameSize;     // an incoming frame larger than this drops the peer
    std::size_t receivePerPoll;   // bytes read per Poll; the rest waits in the socket
    std::size_t maxPendingBytes;  // sent frames the peer has not taken yet; beyond this it is dropped
  };
  virtual void SetPeerLimits(int connectionId, const PeerLimits& limits) {
    (void)connectionId;
    (void)limits;
  }

  Events events;
};

}  // namespace tessera
