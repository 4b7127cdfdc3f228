/*
 * Checks that signed identity tokens survive encoding and that the verifier refuses bad ones with
 * the right reason. Tests sign an IdentityToken through Encode with the raw key, then pass the
 * text to a verifier made from a hex key, together with the fixed time kNow. A field changed
 * before signing tests the rule for that field, while a change made afterwards tests the signature
 * or the form. The rules for account e-mail addresses are checked on their own at the end.
 */
#include "platform/IdentityTokenVerifier.hpp"

#include <gtest/gtest.h>

#include "platform/Crypto.hpp"

namespace tessera {
namespace {

const std::string kKeyHex(64, 'a');
constexpr std::int64_t kNow = 1'800'000'000;

// Encode wants the key as bytes while the verifier takes hex, so the 64 digits become 32 bytes
// here.
std::string rawKey(const std::string& hex) {
  Crypto::Bytes bytes;
  EXPECT_TRUE(Crypto::FromHex(hex, bytes));
  return {bytes.begin(), bytes.end()};
}

IdentityToken gameToken() {
  return {"ann@example.org", "google", "game", "", kNow + 600};
}

TEST(IdentityToken, EncodeDecodeRoundTrip) {
  IdentityToken token{"o'neil+x@mail.example.org", "apple", "auth", "n0nce", kNow};
  std::string mac;
  const auto decoded = IdentityToken::Decode(token.Encode("key"), mac);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, token);
  // Decode gets no key, so it can only hand the MAC back as text; judging it is left to Verify.
  EXPECT_EQ(mac.size(), 64u);
}

TEST(IdentityTokenVerifier, AcceptsAGoodToken) {
  const IdentityTokenVerifier verifier(kKeyHex);
  const auto r = verifier.Verify(gameToken().Encode(rawKey(kKeyHex)), kNow);
  ASSERT_TRUE(r.ok()) << IdentityTokenVerifier::FailureName(r.failure);
  EXPECT_EQ(r.token->email, "ann@example.org");
  EXPECT_EQ(r.token->provider, "google");
}

TEST(IdentityTokenVerifier, RefusesWithTheReason) {
  using F = IdentityTokenVerifier::Failure;
  const std::string key = rawKey(kKeyHex);
  // Signing after the change keeps the signature good, so the verifier gets as far as the changed
  // field and names that as the reason.
  auto with = [&](auto change) {
    IdentityToken t = gameToken();
    change(t);
    return t.Encode(key);
  };
  const std::string good = gameToken().Encode(key);
  std::string flipped = good;
  // The prefix "tid1." takes places 0 to 4, so 5 is the first base64 character of the e-mail.
  // Turning Y into Z changes ann to enn, which still decodes, so it is the signature that fails.
  flipped[5] = flipped[5] == 'Y' ? 'Z' : 'Y';  // inside the e-mail field
  std::string badMac = good;
  // Another hex digit keeps the MAC well formed, so it is wrong rather than malformed.
  badMac.back() = badMac.back() == '0' ? '1' : '0';
  struct Case {
    const char* name;
    std::string token;
    F failure;
  };
  // A token that expires exactly at kNow already counts as expired. The hand-written tokens carry
  // a MAC of zeros yet must come back as Malformed, so form is judged before the signature.
  const Case cases[] = {
      {"other key", gameToken().Encode(rawKey(std::string(64, 'b'))), F::BadSignature},
      {"changed e-mail", flipped, F::BadSignature},
      {"changed MAC", badMac, F::BadSignature},
      {"provider audience", with([](IdentityToken& t) { t.audience = "auth"; }), F::WrongAudience},
      {"unknown provider", with([](IdentityToken& t) { t.provider = "guest"; }), F::UnknownProvider},
      {"expired", with([](IdentityToken& t) { t.expiresAt = kNow; }), F::Expired},
      {"too far ahead", with([](IdentityToken& t) { t.expiresAt = kNow + 2 * 86400; }), F::TooFarAhead},
      {"name not an e-mail", with([](IdentityToken& t) { t.email = "accounttest"; }), F::BadEmail},
      {"empty", "", F::Malformed},
      {"wrong prefix", "tid2" + good.substr(4), F::Malformed},
      {"extra field", good + ".x", F::Malformed},
      {"missing field", good.substr(0, good.rfind('.')), F::Malformed},
      {"too long", good + std::string(IdentityToken::kMaxEncodedLength, 'a'), F::Malformed},
      {"bad base64", "tid1.*.Z29vZ2xl.Z2FtZQ..1800000600." + std::string(64, '0'), F::Malformed},
      {"leading zero expiry", "tid1.YQ.Z29vZ2xl.Z2FtZQ..01800000600." + std::string(64, '0'), F::Malformed},
      {"negative expiry", "tid1.YQ.Z29vZ2xl.Z2FtZQ..-1." + std::string(64, '0'), F::Malformed},
  };
  const IdentityTokenVerifier verifier(kKeyHex);
  for (const auto& c : cases) {
    const auto r = verifier.Verify(c.token, kNow);
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.failure, c.failure) << c.name << ": " << IdentityTokenVerifier::FailureName(r.failure);
  }
}

TEST(IdentityTokenVerifier, NonceAndAudienceWhenAsked) {
  using F = IdentityTokenVerifier::Failure;
  const IdentityTokenVerifier verifier(kKeyHex);
  IdentityToken t{"ann@example.org", "apple", "auth", "abc", kNow + 60};
  const std::string token = t.Encode(rawKey(kKeyHex));
  EXPECT_TRUE(verifier.Verify(token, kNow, "auth", "abc").ok());
  EXPECT_EQ(verifier.Verify(token, kNow, "auth", "abd").failure, F::NonceMismatch);
  // Without an audience argument Verify expects game, so a token meant for auth is refused.
  EXPECT_EQ(verifier.Verify(token, kNow).failure, F::WrongAudience);
}

TEST(IdentityTokenVerifier, WithoutAKeyEverythingIsRefused) {
  // No text, text that is not hex, and valid hex of only 2 bytes all leave the verifier without a
  // key.
  for (const char* key : {"", "zz", "abcd"}) {
    const IdentityTokenVerifier verifier(key);
    EXPECT_FALSE(verifier.hasKey()) << key;
    // Even a token signed with the empty key.
    EXPECT_EQ(verifier.Verify(gameToken().Encode(""), kNow).failure,
              IdentityTokenVerifier::Failure::NoKey);
  }
}

// Builds long texts piece by piece (g++ 12 warns falsely on chains of string additions).
std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto part : parts) out.append(part);
  return out;
}

TEST(IdentityTokenVerifier, AccountEmailForm) {
  // These sit at the limits: 64 characters before the @ and 63 in one domain label, with one more
  // refused in either place. The last entry keeps to both, yet its 64 + 1 + 63 + 1 + 63 + 1 + 63 =
  // 256 characters are too many in total.
  const std::string a64(64, 'a');
  const std::string b63(63, 'b');
  const std::pair<std::string, bool> cases[] = {
      {"ann@example.org", true},
      {"a.b+tag@mail.example.co.uk", true},
      {"x@y.z", true},
      {"accounttest", false},
      {"@example.org", false},
      {"ann@", false},
      {"ann@localhost", false},
      {"ann@@example.org", false},
      {"a@b@example.org", false},
      {"ann smith@example.org", false},
      {"ann@exa mple.org", false},
      {"\"ann\"@example.org", false},
      {".ann@example.org", false},
      {"an..n@example.org", false},
      {"ann@example..org", false},
      {"ann@.example.org", false},
      {"ann@example.org.", false},
      {"ann@ex_ample.org", false},
      {"ann\n@example.org", false},
      {"j\xC3\xBCrgen@example.org", false},
      {join({a64, "@example.org"}), true},
      {join({a64, "a@example.org"}), false},
      {join({"a@", b63, ".", b63, ".", b63, ".org"}), true},
      {join({"a@", b63, "b.org"}), false},
      {join({a64, "@", b63, ".", b63, ".", b63}), false},  // 256 characters
  };
  for (const auto& [email, ok] : cases) {
    EXPECT_EQ(IdentityTokenVerifier::IsValidAccountEmail(email), ok) << email;
  }
}

}  // namespace
}  // namespace tessera
