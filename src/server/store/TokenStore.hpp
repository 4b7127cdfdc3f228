#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessera {

class SqlConnection;

// A sign-in token as handed to the client once; the server keeps only its SHA-256.
struct IssuedToken {
  std::string token;
  std::int64_t accountId = 0;
  std::int64_t expires = 0;  // Unix seconds
};

// Sign-in tokens: 32 random bytes written as 43 base64url characters. A stolen database gives no
// usable token, and a token presented on reconnection is replaced by a fresh one (rotation), so a
// copied token works at most until its owner next signs in.
class TokenStore {
 public:
  static constexpr std::size_t kTokenBytes = 32;
  static constexpr std::size_t kTokenLength = 43;
  static constexpr std::int64_t kDefaultLifetime = 30LL * 24 * 3600;
  // Tokens kept per account (one per device, say); issuing one more drops the oldest, so
  // repeated sign-ins that never reuse their token cannot grow the table without end.
  static constexpr int kMaxPerAccount = 8;

  explicit TokenStore(SqlConnection& db) : db_(db) {}

  // Well-formed: exactly 43 base64url characters. Anything else is refused before hashing.
  static bool IsWellFormed(std::string_view token);

  IssuedToken issue(std::int64_t accountId, std::int64_t now, std::int64_t lifetime = kDefaultLifetime);
  // The account of an unexpired, unrevoked token.
  std::optional<std::int64_t> check(std::string_view token, std::int64_t now);
  // Checks the token and, in one transaction, revokes it and issues its successor.
  std::optional<IssuedToken> rotate(std::string_view token, std::int64_t now,
                                    std::int64_t lifetime = kDefaultLifetime);
  bool revoke(std::string_view token);
  int revokeAll(std::int64_t accountId);
  int purgeExpired(std::int64_t now);

 private:
  IssuedToken insert(std::int64_t accountId, std::int64_t now, std::int64_t lifetime);

  SqlConnection& db_;
};

}  // namespace tessera
