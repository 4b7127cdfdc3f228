#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "netcode/MessageId.hpp"
#include "netcode/NetworkReader.hpp"

namespace tessera {

class Log;
class NetworkConnection;
class NetworkObjects;

// The message handlers of one side, by message id.
class MessageRegistry {
 public:
  using Handler = std::function<void(NetworkConnection& from, NetworkReader& reader)>;

  explicit MessageRegistry(Log& log) : log_(&log) {}

  // Registering a type again replaces its handler. A different type whose id is the same in
  // 16 bits is refused (false, logged): it would otherwise reach the wrong handler.
  bool RegisterRaw(std::uint16_t id, std::string_view fullName, bool requireAuthentication, Handler handler);

  template <class M>
  bool Register(std::function<void(NetworkConnection&, const M&)> handler, bool requireAuthentication = true) {
    return RegisterRaw(NetworkMessageId<M>(), M::kFullName, requireAuthentication,
                       [handler = std::move(handler)](NetworkConnection& from, NetworkReader& reader) {
                         handler(from, M::Read(reader));
                       });
  }
  template <class M>
  void Unregister() {
    handlers_.erase(NetworkMessageId<M>());
  }
  bool contains(std::uint16_t id) const { return handlers_.count(id) != 0; }

  // Reads one batch: the sender's timestamp, then messages until the batch is exhausted. Any
  // failure stops the batch; `error` then says why and the caller drops the connection.
  bool HandleBatch(NetworkConnection& from, std::span<const std::uint8_t> batch, const NetworkObjects* objects,
                   std::string& error);

 private:
  struct Entry {
    std::string fullName;
    bool requireAuthentication;
    Handler handler;
  };
  Log* log_;
  std::map<std::uint16_t, Entry> handlers_;
};

}  // namespace tessera
