#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tessera {

// The client end of a transport, polled like the server end.
class ClientTransport {
 public:
  struct Events {
    std::function<void()> onConnected;
    std::function<void(std::span<const std::uint8_t> frame)> onData;
    std::function<void()> onDisconnected;
    std::function<void(const std::string& reason)> onError;
  };

  virtual ~ClientTransport() = default;
  // Starts connecting; onConnected (or onError and onDisconnected) follows from Poll.
  virtual bool Connect(std::string_view address, std::uint16_t port) = 0;
  virtual void Disconnect() = 0;
  virtual bool connected() const = 0;
  virtual void Send(std::span<const std::uint8_t> frame) = 0;
  virtual void Poll() = 0;
  // As the server end's: called once at the end of the client's send stage.
  virtual void Flush() {}
  virtual std::size_t batchSize() const = 0;
  virtual std::size_t maxFrameSize() const = 0;

  Events events;
};

}  // namespace tessera
