#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

// The few primitives the server's stores need, in one place so they can later be pointed at the
// platform layer's crypto without touching the stores.
class ServerCrypto {
 public:
  // Bytes from the operating system's cryptographic random source; throws when it fails, because
  // a token made from weak randomness must never be issued.
  static std::vector<std::uint8_t> RandomBytes(std::size_t count);
  static std::vector<std::uint8_t> Sha256(std::string_view data);
  // RFC 4648 base64url without padding.
  static std::string Base64Url(const std::vector<std::uint8_t>& bytes);
};

}  // namespace tessera
