#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

// The few primitives the server's stores need, over the platform layer's Crypto, in the shapes
// the stores use.
class ServerCrypto {
 public:
  // Bytes from the operating system's cryptographic random source; throws when it fails, because
  // a token made from weak randomness must never be issued.
  static std::vector<std::uint8_t> RandomBytes(std::size_t count);
  static std::vector<std::uint8_t> Sha256(std::string_view data);
  // The client's password proof: PBKDF2-HMAC-SHA1 over the password with salt + account as salt,
  // 10000 iterations, 20 bytes, as 40 upper-case hex digits.
  static std::string PasswordProof(std::string_view password, std::string_view salt, std::string_view account);
  // Compares in time independent of where the texts differ.
  static bool EqualConstantTime(std::string_view a, std::string_view b);
  // RFC 4648 base64url without padding.
  static std::string Base64Url(const std::vector<std::uint8_t>& bytes);
};

}  // namespace tessera
