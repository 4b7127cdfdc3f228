#pragma once

#include <stdexcept>
#include <string>

namespace tessera {

// Bad bytes from a peer, or a value that cannot be put on the wire. Readers and writers throw
// it; the connection that delivered the bytes catches it, logs the text and drops the peer.
class NetworkError : public std::runtime_error {
 public:
  explicit NetworkError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace tessera
