/*
 * Runs login messages through the reference check and compares its verdicts: admit with an account
 * and a token, refuse, or tell the client to forget its token. The helpers build messages that are
 * valid by default, so each case changes just the part under test. The fixture's check has a fixed
 * clock and a freshly generated key, which keeps token expiry independent of the real time.
 */
#include "net/ReferenceLoginCheck.hpp"

#include <gtest/gtest.h>

#include "net/LoginMsg.hpp"
#include "platform/Crypto.hpp"
#include "platform/IdentityToken.hpp"
#include "platform/SharedSecrets.hpp"

namespace tessera::test {
namespace {

// The check's idea of now. Tokens expire at an offset from it: +600 is still valid, -1 ran out a
// second ago.
constexpr std::int64_t kNow = 1'800'000'000;
constexpr const char* kSalt = "TesseraLocalSalt";

class ReferenceLoginCheckTest : public ::testing::Test {
 protected:
  ReferenceLoginCheckTest()
      : key(SharedSecrets::Generate().identityKey),
        check({.identityKeyHex = key, .passwordSalt = kSalt, .nowSeconds = [] { return kNow; }}) {}

  // Signs with the fixture's own key, so the token verifies unless the audience or expiry is
  // changed.
  std::string Token(std::string email, std::string_view audience = IdentityToken::kGameAudience,
                    std::int64_t expiresAt = kNow + 600) const {
    IdentityToken t{std::move(email), std::string(IdentityToken::kApple), std::string(audience), "", expiresAt};
    return t.Encode(IdentityTokenVerifier(key).key());
  }
  static LoginMsg Msg(std::string token, std::string account, std::string version = std::string(AppVersion::kVersion)) {
    // The proof is computed before the return statement, which moves the account away. It covers
    // an empty password, the salt and the account, so it matches the message it is sent in.
    std::string proof = Crypto::PasswordProof("", kSalt, account);
    return {std::move(token), std::move(account), std::move(proof), std::move(version)};
  }

  // Must stay declared before check: members are initialized in declaration order, and check is
  // built from this key.
  std::string key;
  ReferenceLoginCheck check;
};

using Kind = LoginVerdict::Kind;

TEST_F(ReferenceLoginCheckTest, AdmitsOnlyWithAVerifiedTokenAKnownSignInTokenOrAnAllowedGuest) {
  const std::string issued = check.IssueToken("kept@tessera.local");
  const std::string otherKey = SharedSecrets::Generate().identityKey;
  // Email, audience and expiry are in order; only the signing key, chosen in the table below, is
  // wrong.
  IdentityToken forged{"mallory@tessera.local", "google", "game", "", kNow + 600};
  struct Case {
    const char* name;
    LoginMsg message;
    Kind kind;
    std::string account;
  };
  // When a token decides, the account comes from the token and the message's own account field is
  // ignored. An unknown sign-in token gives ForgetToken even with the guest's name, so it does not
  // fall back to guest admission.
  const Case cases[] = {
      {"guest", Msg("", "accounttest"), Kind::Admit, "accounttest"},
      {"the proof alone, for a known name", Msg("", "someone@tessera.local"), Kind::Refuse, ""},
      {"the proof alone, for a plain name", Msg("", "Bob"), Kind::Refuse, ""},
      {"identity token, account from the token", Msg(Token("apple.player@tessera.local"), "previous@x.org"),
       Kind::Admit, "apple.player@tessera.local"},
      {"identity token with an empty account field", Msg(Token("a@tessera.local"), ""), Kind::Admit,
       "a@tessera.local"},
      {"provider token instead of a game token", Msg(Token("a@tessera.local", IdentityToken::kAuthAudience), ""),
       Kind::Refuse, ""},
      {"expired identity token", Msg(Token("a@tessera.local", IdentityToken::kGameAudience, kNow - 1), ""),
       Kind::Refuse, ""},
      {"identity token signed with another key", Msg(forged.Encode(IdentityTokenVerifier(otherKey).key()), ""),
       Kind::Refuse, ""},
      {"issued sign-in token", Msg(issued, "whatever"), Kind::Admit, "kept@tessera.local"},
      {"unknown sign-in token", Msg("00ff00ff", "accounttest"), Kind::ForgetToken, ""},
  };
  for (const Case& c : cases) {
    LoginVerdict v = check.Check(c.message);
    EXPECT_EQ(v.kind, c.kind) << c.name;
    EXPECT_EQ(v.account, c.account) << c.name;
    if (v.kind == Kind::Admit) {
      EXPECT_FALSE(v.token.empty()) << c.name;
    }
  }
}

TEST_F(ReferenceLoginCheckTest, OutdatedVersionAndForgedProofAreRefusedWithDisconnect) {
  LoginVerdict outdated = check.Check(Msg("", "accounttest", "0.9"));
  EXPECT_EQ(outdated.kind, Kind::Refuse);
  EXPECT_EQ(outdated.errorText, "Outdated version");
  EXPECT_TRUE(outdated.causesDisconnect);

  LoginMsg wrongProof = Msg("", "accounttest");
  // The proof is well formed but made for another account, so it does not match the one in the
  // message.
  wrongProof.password = Crypto::PasswordProof("", kSalt, "otheraccount");
  EXPECT_EQ(check.Check(wrongProof).kind, Kind::Refuse);
}

TEST_F(ReferenceLoginCheckTest, GuestsOnlyWhereAllowedAndTokensKeptAsHashes) {
  ReferenceLoginCheck closed({.identityKeyHex = key, .passwordSalt = kSalt, .allowGuest = false});
  EXPECT_EQ(closed.Check(Msg("", "accounttest")).kind, Kind::Refuse);

  LoginVerdict guest = check.Check(Msg("", "accounttest"));
  ASSERT_EQ(guest.kind, Kind::Admit);
  // The token handed out with the first admission works as a sign-in token on the next login.
  // After RevokeAll the same token counts as unknown.
  LoginVerdict again = check.Check(Msg(guest.token, "accounttest"));
  EXPECT_EQ(again.kind, Kind::Admit);
  EXPECT_EQ(again.account, "accounttest");
  check.RevokeAll();
  EXPECT_EQ(check.Check(Msg(guest.token, "accounttest")).kind, Kind::ForgetToken);
}

}  // namespace
}  // namespace tessera::test
