/*
 * Checks two pure parts of the authenticator that need no connection: the password proof, and the
 * rules that accept or refuse account names.
 */
#include "net/NetworkAuthenticatorMMO.hpp"

#include <gtest/gtest.h>

#include <string>

#include "net/NetworkManagerMMO.hpp"

namespace tessera::test {
namespace {

// The password is never set, so only the account differs between the two proofs. The result is 40
// uppercase hex digits, which is 20 bytes.
TEST(NetworkAuthenticatorMMO, ProofOfAnEmptyPasswordStillDependsOnTheAccount) {
  NetworkAuthenticatorMMO a;
  a.passwordSalt = "TesseraLocalSalt";
  a.loginAccount = "alice";
  const std::string alice = a.PasswordProof();
  a.loginAccount = "alicf";
  EXPECT_NE(a.PasswordProof(), alice);
  EXPECT_EQ(alice.size(), 40u);
  EXPECT_EQ(alice.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST(NetworkAuthenticatorMMO, NameRulesForTypedNamesAndIdentityAccounts) {
  NetworkAuthenticatorMMO a;
  struct Case {
    std::string name;
    bool typed;     // the 16-character rule
    bool identity;  // the e-mail form
  };
  // The last long cases differ in which part is too long: 65 characters before the at sign, or 2 +
  // 250 + 4 = 256 in total.
  const Case cases[] = {
      {std::string(16, '_'), true, false},
      {std::string(17, 'a'), false, false},
      {"with space", false, false},
      {"", false, false},
      {"Hero_42", true, false},
      {"h\xC3\xA9ro", false, false},
      {"player@tessera.local", false, true},
      {"a.very.long.name.for.an.account@example.org", false, true},
      {std::string(65, 'a') + "@example.org", false, false},
      {"a@" + std::string(250, 'b') + ".org", false, false},
      {"no-at-sign.example.org", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(a.IsAllowedAccountName(c.name), c.typed) << c.name;
    EXPECT_EQ(NetworkAuthenticatorMMO::IsAllowedIdentityAccount(c.name), c.identity) << c.name;
  }
}

}  // namespace
}  // namespace tessera::test
