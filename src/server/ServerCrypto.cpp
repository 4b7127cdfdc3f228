/*
 * Hands hashing, randomness, password proofs and comparison to the platform's Crypto, and does
 * only the base64url encoding itself.
 */
#include "server/ServerCrypto.hpp"

#include "platform/Crypto.hpp"

namespace tessera {

std::vector<std::uint8_t> ServerCrypto::RandomBytes(std::size_t count) { return Crypto::RandomBytes(count); }

std::vector<std::uint8_t> ServerCrypto::Sha256(std::string_view data) {
  Crypto::Digest digest = Crypto::Sha256(data);
  return {digest.begin(), digest.end()};
}

std::string ServerCrypto::PasswordProof(std::string_view password, std::string_view salt, std::string_view account) {
  return Crypto::PasswordProof(password, salt, account);
}

bool ServerCrypto::EqualConstantTime(std::string_view a, std::string_view b) { return Crypto::ConstantTimeEquals(a, b); }

std::string ServerCrypto::Base64Url(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  // The exact length without padding: 4 bytes reserve (16 + 2) / 3 = 6 characters.
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    // Three bytes form 24 bits, read six at a time from the top.
    for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(v >> shift) & 63];
  }
  // One byte left over gives two characters, two give three, with zeros for the missing low bits:
  // a single 255 splits into 63 and 48, "_w".
  std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    std::uint32_t v = bytes[i] << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
  } else if (rest == 2) {
    std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
  }
  return out;
}

}  // namespace tessera
