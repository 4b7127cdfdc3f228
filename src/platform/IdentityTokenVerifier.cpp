/*
 * Decides whether a token text is to be believed and names the first reason against it. Verify
 * tests key, form and MAC before it looks at what the fields mean, because until the MAC matches
 * they are only what the sender wrote. The key is the only state and is set in the constructor, so
 * a verdict depends on it and the arguments alone. A failed result carries no token, which is what
 * ok() relies on.
 */
#include "platform/IdentityTokenVerifier.hpp"

#include "platform/Crypto.hpp"

namespace tessera {
namespace {

bool isEmailCharacter(char c) {
  // Bytes from 0x80 up are refused whether char is signed (they are negative, so below 0x20) or
  // unsigned (they are above 0x7F).
  if (c <= 0x20 || c >= 0x7F) return false;
  constexpr std::string_view kRefused = "\"(),:;<>[\\]@`";
  return kRefused.find(c) == std::string_view::npos;
}

bool isValidDomain(std::string_view domain) {
  if (domain.empty() || domain.size() > 253 || domain.find('.') == std::string_view::npos) return false;
  // Characters since the last dot. Zero at a dot means a leading dot or two in a row, so "a..b"
  // stops at the second dot; zero after the loop means a trailing dot.
  std::size_t label = 0;
  for (char c : domain) {
    if (c == '.') {
      if (label == 0) return false;
      label = 0;
      continue;
    }
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok || ++label > 63) return false;
  }
  return label > 0;
}

}  // namespace

IdentityTokenVerifier::IdentityTokenVerifier(std::string_view keyHex) {
  Crypto::Bytes bytes;
  // 32 digits make 16 bytes, the shortest key taken. In the other cases key_ stays empty, and
  // Verify answers NoKey.
  if (keyHex.size() >= 32 && Crypto::FromHex(keyHex, bytes)) key_.assign(bytes.begin(), bytes.end());
}

IdentityTokenVerifier::Result IdentityTokenVerifier::Verify(std::string_view text,
                                                            std::int64_t nowSeconds,
                                                            std::string_view audience,
                                                            std::string_view expectedNonce) const {
  auto fail = [](Failure f) { return Result{std::nullopt, f}; };
  if (key_.empty()) return fail(Failure::NoKey);
  std::string macHex;
  auto token = IdentityToken::Decode(text, macHex);
  if (!token) return fail(Failure::Malformed);
  const std::string expected = Crypto::ToHex(Crypto::HmacSha256(key_, token->SignedText()));
  // The comparison takes constant time, so its duration does not tell how many leading digits were
  // right.
  if (!Crypto::ConstantTimeEquals(expected, macHex)) return fail(Failure::BadSignature);
  if (token->audience != audience) return fail(Failure::WrongAudience);
  if (token->provider != IdentityToken::kGoogle && token->provider != IdentityToken::kApple) {
    return fail(Failure::UnknownProvider);
  }
  // A token ends at the very second it names: expiresAt 1000 is refused when now is 1000. The next
  // test therefore measures a lifetime above zero, and one of exactly 86400 seconds still passes.
  if (token->expiresAt <= nowSeconds) return fail(Failure::Expired);
  if (token->expiresAt - nowSeconds > kMaxLifetimeSeconds) return fail(Failure::TooFarAhead);
  if (!IsValidAccountEmail(token->email)) return fail(Failure::BadEmail);
  if (!expectedNonce.empty() && !Crypto::ConstantTimeEquals(token->nonce, expectedNonce)) {
    return fail(Failure::NonceMismatch);
  }
  return Result{std::move(token), Failure::None};
}

bool IdentityTokenVerifier::IsValidAccountEmail(std::string_view email) {
  if (email.size() < 3 || email.size() > kMaxEmailLength) return false;
  const auto at = email.find('@');
  // The index of the @ is also the length of the local part. Refusing 0 here is what makes front()
  // and back() below valid.
  if (at == std::string_view::npos || at == 0 || at > 64 || email.find('@', at + 1) != std::string_view::npos) {
    return false;
  }
  const std::string_view local = email.substr(0, at);
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos) return false;
  for (char c : local) {
    if (!isEmailCharacter(c)) return false;
  }
  return isValidDomain(email.substr(at + 1));
}

const char* IdentityTokenVerifier::FailureName(Failure failure) {
  // There is no default case, so a compiler that checks switches over enums can point out an
  // enumerator without a text. The return below serves values outside the enum.
  switch (failure) {
    case Failure::None: return "none";
    case Failure::NoKey: return "no identity key configured";
    case Failure::Malformed: return "malformed token";
    case Failure::BadSignature: return "bad signature";
    case Failure::WrongAudience: return "wrong audience";
    case Failure::UnknownProvider: return "unknown provider";
    case Failure::Expired: return "expired";
    case Failure::TooFarAhead: return "expiry too far ahead";
    case Failure::BadEmail: return "account is not an e-mail address";
    case Failure::NonceMismatch: return "nonce mismatch";
  }
  return "unknown";
}

}  // namespace tessera
