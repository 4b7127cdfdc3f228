/*
 * Wraps OpenSSL's hashing, key derivation and random source in stateless functions and builds the
 * sign-in values from them. A password proof runs from the joined salt through PBKDF2 to hex text.
 * A nonce runs from random bytes through the alphabet filter, and its hash is made separately from
 * the finished string. Failures of key derivation, HMAC and randomness are thrown, while FromHex
 * reports bad input by its return value.
 */
#include "platform/Crypto.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace tessera {
namespace {

const unsigned char* bytesOf(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// Returns -1 for a non-hex character, which FromHex tests before it combines two digits. For
// example 'b' gives 1 + 10 = 11.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The OpenSSL calls take these lengths as int; a larger size would change value in the cast, so it
// is refused first.
void requireIntSize(std::size_t size, const char* what) {
  if (size > static_cast<std::size_t>(INT_MAX)) throw std::invalid_argument(what);
}

}  // namespace

Crypto::Digest Crypto::Sha256(std::string_view data) {
  Digest digest{};
  ::SHA256(bytesOf(data), data.size(), digest.data());
  return digest;
}

std::string Crypto::Sha256Hex(std::string_view data, HexCase hexCase) {
  return ToHex(Sha256(data), hexCase);
}

Crypto::Bytes Crypto::Pbkdf2HmacSha1(std::string_view password, std::string_view salt,
                                     int iterations, std::size_t length) {
  if (iterations <= 0) throw std::invalid_argument("PBKDF2 needs a positive iteration count");
  if (length == 0) throw std::invalid_argument("PBKDF2 needs a positive output length");
  requireIntSize(password.size(), "PBKDF2 password too long");
  requireIntSize(salt.size(), "PBKDF2 salt too long");
  requireIntSize(length, "PBKDF2 output too long");
  Bytes out(length);
  // OpenSSL reads a null pointer with length 0 as "no password", which is what an empty one is.
  const int ok = ::PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                                          bytesOf(salt), static_cast<int>(salt.size()), iterations,
                                          static_cast<int>(length), out.data());
  if (ok != 1) throw std::runtime_error("PBKDF2-HMAC-SHA1 failed");
  return out;
}

Crypto::Digest Crypto::HmacSha256(std::string_view key, std::string_view data) {
  requireIntSize(key.size(), "HMAC key too long");
  Digest digest{};
  unsigned int length = 0;
  // An empty view may hold a null pointer, which OpenSSL's HMAC interface can read as no key
  // supplied instead of a key of length zero, so a real address is passed.
  static const unsigned char kEmpty = 0;
  const void* keyBytes = key.empty() ? &kEmpty : static_cast<const void*>(key.data());
  if (::HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()), bytesOf(data), data.size(),
             digest.data(), &length) == nullptr ||
      length != digest.size()) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return digest;
}

Crypto::Bytes Crypto::RandomBytes(std::size_t count) {
  Bytes out(count);
  FillRandom(out);
  return out;
}

void Crypto::FillRandom(std::span<std::uint8_t> out) {
  // RAND_bytes takes an int; large requests go in pieces.
  std::size_t done = 0;
  while (done < out.size()) {
    // A request of 2.5 MiB takes pieces of 1 MiB, 1 MiB and 0.5 MiB; an empty span never reaches
    // this line.
    const std::size_t piece = std::min<std::size_t>(out.size() - done, 1 << 20);
    if (::RAND_bytes(out.data() + done, static_cast<int>(piece)) != 1) {
      throw std::runtime_error("the cryptographic random source failed");
    }
    done += piece;
  }
}

std::string Crypto::ToHex(std::span<const std::uint8_t> bytes, HexCase hexCase) {
  const char* digits = hexCase == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // High half first: 0xA7 gives digits[10] and digits[7], so "a7" in lower case.
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0x0F]);
  }
  return out;
}

// The output is emptied first and again on a bad digit, so a false result never leaves partial
// bytes. "4F" gives 4 << 4 | 15 = 79.
bool Crypto::FromHex(std::string_view hex, Bytes& out) {
  out.clear();
  if (hex.size() % 2 != 0) return false;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hexValue(hex[i]);
    const int lo = hexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      out.clear();
      return false;
    }
    out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  return true;
}

bool Crypto::ConstantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Empty views may carry null pointers, so they are settled before the OpenSSL call.
  if (a.empty()) return true;
  return ::CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Crypto::PasswordProof(std::string_view password, std::string_view sharedSalt,
                                  std::string_view account) {
  std::string salt;
  salt.reserve(sharedSalt.size() + account.size());
  salt.append(sharedSalt).append(account);
  return ToHex(Pbkdf2HmacSha1(password, salt, kProofIterations, kProofBytes), HexCase::Upper);
}

std::string Crypto::MakeRawNonce(const RandomFill& random) {
  std::string nonce;
  nonce.reserve(kNonceLength);
  std::array<std::uint8_t, kNonceBatch> batch{};
  // A working source keeps a quarter of its bytes; one that yields none for this long is broken,
  // and waiting on it would hang the sign-in.
  constexpr int kMaxBatches = 4096;
  // About 128 random bytes, or 8 batches, make 32 characters on average. The limit is tested
  // before each draw, so a source that yields too little is asked for 4096 batches, 65536 bytes,
  // before the throw.
  for (int batches = 0; nonce.size() < kNonceLength; ++batches) {
    if (batches == kMaxBatches) throw std::runtime_error("the random source yields no usable bytes");
    random(batch);
    for (std::uint8_t b : batch) {
      if (nonce.size() == kNonceLength) break;
      if (b < kNonceAlphabet.size()) nonce.push_back(kNonceAlphabet[b]);
    }
  }
  return nonce;
}

std::string Crypto::HashNonce(std::string_view rawNonce) {
  return Sha256Hex(rawNonce, HexCase::Lower);
}

}  // namespace tessera
