#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/IdentityToken.hpp"

namespace tessera {

// Checks identity tokens of the local identity authority: form, signature, audience, provider,
// expiry, account e-mail and (when asked) nonce. The game server admits an identity account with
// the e-mail of a verified game token, never with the name a client sends beside it. The time is
// passed in, in Unix seconds.
class IdentityTokenVerifier {
 public:
  enum class Failure {
    None, NoKey, Malformed, BadSignature, WrongAudience, UnknownProvider, Expired, TooFarAhead,
    BadEmail, NonceMismatch,
  };
  struct Result {
    std::optional<IdentityToken> token;
    Failure failure = Failure::None;
    bool ok() const { return token.has_value(); }
  };

  // Longest lifetime a token may claim: a later expiry means a faulty or forged issuer.
  static constexpr std::int64_t kMaxLifetimeSeconds = 24 * 3600;
  static constexpr std::size_t kMaxEmailLength = 254;

  // keyHex: the shared identity key as hexadecimal digits. A key that is missing or not hex
  // refuses every token.
  explicit IdentityTokenVerifier(std::string_view keyHex);

  Result Verify(std::string_view token, std::int64_t nowSeconds,
                std::string_view audience = IdentityToken::kGameAudience,
                std::string_view expectedNonce = {}) const;

  bool hasKey() const { return !key_.empty(); }
  // The raw key bytes, for the issuing side.
  const std::string& key() const { return key_; }

  // An account e-mail as identity sign-in gives it: local@domain, at most 254 characters, local
  // part at most 64, printable ASCII without blanks, quotes, brackets or separators, a dotted
  // domain with no empty label.
  static bool IsValidAccountEmail(std::string_view email);
  static const char* FailureName(Failure failure);

 private:
  std::string key_;
};

}  // namespace tessera
