#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessera {

// A signed statement of the local identity authority: "this e-mail account signed in with this
// provider, for this audience, until this time". Text form, URL-safe:
//   tid1.<email>.<provider>.<audience>.<nonce>.<expiresAt>.<mac>
// with the four texts in unpadded base64url, expiresAt in decimal Unix seconds and mac the
// lower-case hex HMAC-SHA256, under the deployment's identity key, of the length-prefixed fields.
// The audience keeps the two kinds apart: a provider token is only good for exchanging at the
// authentication step, a game token only for the game server.
struct IdentityToken {
  std::string email;
  std::string provider;  // kGoogle or kApple
  std::string audience;  // kAuthAudience or kGameAudience
  std::string nonce;     // the hashed nonce of an Apple provider token; empty otherwise
  std::int64_t expiresAt = 0;

  static constexpr std::string_view kGoogle = "google";
  static constexpr std::string_view kApple = "apple";
  static constexpr std::string_view kAuthAudience = "auth";
  static constexpr std::string_view kGameAudience = "game";
  static constexpr std::size_t kMaxEncodedLength = 2048;

  // key: the raw key bytes.
  std::string Encode(std::string_view key) const;
  // Splits a token without checking its signature; nullopt when the form is wrong. The MAC is
  // returned in macHex for the verifier.
  static std::optional<IdentityToken> Decode(std::string_view text, std::string& macHex);
  // What the MAC covers.
  std::string SignedText() const;

  bool operator==(const IdentityToken&) const = default;
};

}  // namespace tessera
