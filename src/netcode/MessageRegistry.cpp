#include "netcode/MessageRegistry.hpp"

#include "engine/Log.hpp"
#include "netcode/NetworkConnection.hpp"

namespace tessera {

bool MessageRegistry::RegisterRaw(std::uint16_t id, std::string_view fullName, bool requireAuthentication,
                                  Handler handler) {
  auto it = handlers_.find(id);
  if (it != handlers_.end() && it->second.fullName != fullName) {
    log_->errorf("Message {} refused: its id {} is already taken by {}", fullName, id, it->second.fullName);
    return false;
  }
  handlers_[id] = Entry{std::string(fullName), requireAuthentication, std::move(handler)};
  return true;
}

bool MessageRegistry::HandleBatch(NetworkConnection& from, std::span<const std::uint8_t> batch,
                                  const NetworkObjects* objects, std::string& error) {
  NetworkReader reader(batch, objects);
  try {
    if (batch.size() < 8) throw NetworkError("batch of " + std::to_string(batch.size()) + " bytes has no timestamp");
    from.setRemoteTimeStamp(reader.ReadDouble());
    while (reader.remaining() > 0) {
      std::uint16_t id = reader.ReadUShort();
      auto it = handlers_.find(id);
      // Messages carry no length: an unknown one leaves the rest of the batch unreadable.
      if (it == handlers_.end()) throw NetworkError("unknown message id " + std::to_string(id));
      if (it->second.requireAuthentication && !from.isAuthenticated()) {
        throw NetworkError(it->second.fullName + " received before authentication");
      }
      it->second.handler(from, reader);
    }
  } catch (const NetworkError& e) {
    error = e.what();
    return false;
  } catch (const std::exception& e) {
    // A handler that fails on what a peer sent must not take the whole side down with it.
    error = std::string("handler failed: ") + e.what();
    return false;
  }
  return true;
}

}  // namespace tessera
