#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

// The cryptographic primitives sign-in needs, on OpenSSL 3. Text arguments are taken as the
// bytes they hold; every caller keeps its text in UTF-8, so "the UTF-8 bytes of a string" is
// simply the string's bytes.
class Crypto {
 public:
  using Bytes = std::vector<std::uint8_t>;
  using Digest = std::array<std::uint8_t, 32>;
  // A source of random bytes: fills the span completely. The nonce maker takes one so that the
  // tests can feed it chosen bytes.
  using RandomFill = std::function<void(std::span<std::uint8_t>)>;

  enum class HexCase { Lower, Upper };

  static Digest Sha256(std::string_view data);
  // 64 hexadecimal digits; lower case unless asked otherwise.
  static std::string Sha256Hex(std::string_view data, HexCase hexCase = HexCase::Lower);

  // PBKDF2 with HMAC-SHA1 (RFC 2898). Empty password and salt are allowed. Throws
  // std::invalid_argument for a non-positive iteration count or a zero length.
  static Bytes Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                              std::size_t length);

  static Digest HmacSha256(std::string_view key, std::string_view data);

  // Bytes from OpenSSL's cryptographic generator. Throws std::runtime_error when the generator
  // cannot deliver: there is no safe fallback for key or nonce material.
  static Bytes RandomBytes(std::size_t count);
  static void FillRandom(std::span<std::uint8_t> out);

  static std::string ToHex(std::span<const std::uint8_t> bytes, HexCase hexCase = HexCase::Lower);
  // Accepts either case; false on odd length or a non-hex digit.
  static bool FromHex(std::string_view hex, Bytes& out);

  // Comparison whose time does not depend on where the inputs differ (for tokens and MACs).
  static bool ConstantTimeEquals(std::string_view a, std::string_view b);

  // --- Sign-in rules --------------------------------------------------------------------------

  static constexpr int kProofIterations = 10000;
  static constexpr std::size_t kProofBytes = 20;

  // The login password proof: PBKDF2-HMAC-SHA1 over the password, 10000 iterations, 20 bytes, as
  // 40 upper-case hex digits. The PBKDF2 salt is the shared salt's bytes immediately followed by
  // the account name's UTF-8 bytes: no separator, no length prefix, no Unicode normalisation, so
  // client and server must pass the account exactly as typed or issued.
  static std::string PasswordProof(std::string_view password, std::string_view sharedSalt,
                                   std::string_view account);

  // The raw nonce of the Apple flow: 32 characters drawn from kNonceAlphabet by rejection
  // sampling over bytes taken 16 at a time: a byte below 64 indexes the alphabet, any other byte
  // is thrown away, and bytes left in a batch once 32 characters are made go unused. Throws
  // std::runtime_error when the source keeps yielding only discarded bytes.
  static constexpr std::string_view kNonceAlphabet =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
  static constexpr std::size_t kNonceLength = 32;
  static constexpr std::size_t kNonceBatch = 16;
  static std::string MakeRawNonce(const RandomFill& random = FillRandom);
  // What is sent to the provider: SHA-256 of the raw nonce, 64 lower-case hex digits.
  static std::string HashNonce(std::string_view rawNonce);
};

}  // namespace tessera
