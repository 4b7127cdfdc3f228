/*
 * Checks who is let in, what the refusals say and how reconnection tokens and leases behave.
 * signIn takes a request and the current time in seconds, and an admitted account stays held until
 * release, so a test that signs the same account in again must release it first. Tests pass
 * made-up times, which lets them step over token and lease ends without waiting. Accounts and
 * tokens live in a real store in a temporary directory.
 */
#include "server/SignInService.hpp"

#include <gtest/gtest.h>

#include "server/ServerCrypto.hpp"
#include "server/store/Store.hpp"
#include "TempDir.hpp"

using namespace tessera;

namespace {

struct SignInTest : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Store> store = Store::Open(dir.file("s.db").string());
  AccountStore& accounts = store->accounts();
  TokenStore& tokens = store->tokens();
  ServerSettings settings = ServerSettings::Defaults();
  // A stand-in identity layer: "id:<e-mail>" verifies as <e-mail>.
  SignInService service{settings, accounts, tokens, "1.2.3", [](std::string_view t, std::int64_t) -> std::optional<std::string> {
                          if (t.starts_with("id:")) return std::string(t.substr(3));
                          return std::nullopt;
                        }};

  // The proof is computed for the very name given, so a guest with a bad name is refused for the
  // name and not for the proof.
  LoginRequest guest(std::string account = "accounttest") {
    return {"", account, ServerCrypto::PasswordProof("", settings.passwordSalt, account), "1.2.3"};
  }
  LoginRequest withToken(std::string token, std::string account = "") { return {token, account, "", "1.2.3"}; }
};

}  // namespace

// Pins exact results, because client and server each compute the proof and the two must agree to
// the letter: 40 uppercase hex digits. A change to the formula or the letter case would turn
// clients away.
TEST(PasswordProof, MatchesTheClientsComputation) {
  EXPECT_EQ(ServerCrypto::PasswordProof("", "TesseraLocalSalt", "accounttest"), "37FC3F5247A36559F5919DBA7FD0561CD466AA81");
  EXPECT_EQ(ServerCrypto::PasswordProof("pw", "0123456789abcdef", "alice"), "A2AEC840EA28294D41E9F5E12397413A5A197BDE");
  // The account name goes into the proof, so two guests with the same empty password and salt
  // still send different ones.
  EXPECT_NE(ServerCrypto::PasswordProof("", "TesseraLocalSalt", "a"), ServerCrypto::PasswordProof("", "TesseraLocalSalt", "b"));
}

TEST_F(SignInTest, GuestIsAdmittedOnceWithAToken) {
  SignInDecision d = service.signIn(guest(), 100);
  ASSERT_EQ(d.outcome, SignInOutcome::Admitted) << d.errorText;
  EXPECT_TRUE(TokenStore::IsWellFormed(d.token));
  EXPECT_EQ(d.accountName, "accounttest");
  EXPECT_EQ(accounts.findByName("accounttest")->kind, AccountKind::Guest);
  EXPECT_EQ(accounts.findByName("accounttest")->lastLogin, 100);

  // The account is still held from the first sign-in, so the right proof does not help until
  // release is called.
  SignInDecision again = service.signIn(guest(), 101);
  EXPECT_EQ(again.errorText, SignInService::kAlreadyLoggedIn);
  EXPECT_TRUE(again.causesDisconnect);
  service.release(d.accountId);
  EXPECT_EQ(service.signIn(guest(), 102).outcome, SignInOutcome::Admitted);
}

TEST_F(SignInTest, RefusalsTable) {
  ASSERT_TRUE(accounts.create("pwuser", AccountKind::Password, 0));
  auto banned = accounts.create("villain", AccountKind::Guest, 0);
  accounts.setBanned(banned->id, true);
  LoginRequest wrongProof = guest("someone");
  wrongProof.password = ServerCrypto::PasswordProof("", "AnotherSalt_____", "someone");
  LoginRequest oldClient = guest();
  oldClient.version = "1.2.2";
  LoginRequest huge = guest();
  // Replaced after the proof was computed, so the proof belongs to the old name. The table expects
  // kIdentityRefused here, not the kInvalidAccount that the 17-character name gets.
  huge.account = std::string(100000, 'a');
  struct Case {
    const char* name;
    LoginRequest request;
    const char* error;
  } cases[] = {
      {"outdated version", oldClient, SignInService::kOutdatedVersion},
      {"name breaks the rule", guest("bad name!"), SignInService::kInvalidAccount},
      {"name too long", guest("seventeen_chars__"), SignInService::kInvalidAccount},
      {"proof of another salt", wrongProof, SignInService::kIdentityRefused},
      {"guest takes a password account", guest("pwuser"), SignInService::kKindMismatch},
      {"banned", guest("villain"), SignInService::kBanned},
      {"identity not verified", withToken("forged.jwt.token", "pwuser"), SignInService::kIdentityRefused},
      {"identity with a bad name", withToken("id:not an e-mail"), SignInService::kInvalidAccount},
      {"oversized field", huge, SignInService::kIdentityRefused},
  };
  // All cases share one service. That works because none is admitted, so no case leaves an account
  // held for the next.
  for (const Case& c : cases) {
    SignInDecision d = service.signIn(c.request, 10);
    EXPECT_EQ(d.outcome, SignInOutcome::Error) << c.name;
    EXPECT_EQ(d.errorText, c.error) << c.name;
    EXPECT_TRUE(d.causesDisconnect) << c.name;
  }
  EXPECT_FALSE(accounts.findByName("someone")) << "a refused guest creates no account";
}

TEST_F(SignInTest, IdentityAccountComesFromTheVerifiedTokenNotTheMessage) {
  ASSERT_TRUE(accounts.create("victim@example.com", AccountKind::Identity, 0));
  // The request names one account and its token proves another. The token wins, and the named
  // account is neither entered nor held.
  SignInDecision d = service.signIn(withToken("id:mallory@example.com", "victim@example.com"), 10);
  ASSERT_EQ(d.outcome, SignInOutcome::Admitted);
  EXPECT_EQ(d.accountName, "mallory@example.com");
  EXPECT_EQ(accounts.findByName("mallory@example.com")->kind, AccountKind::Identity);
  EXPECT_FALSE(service.isHeld(accounts.findByName("victim@example.com")->id));
}

TEST_F(SignInTest, ReconnectionRotatesTheTokenAndABadTokenIsForgotten) {
  SignInDecision first = service.signIn(guest(), 100);
  service.release(first.accountId);
  // The account field is ignored when a reconnection token is given. Signing in spends that token
  // and issues a new one, so the client must store the new one each time.
  SignInDecision second = service.signIn(withToken(first.token, "someone_else"), 200);
  ASSERT_EQ(second.outcome, SignInOutcome::Admitted);
  EXPECT_EQ(second.accountId, first.accountId) << "the token decides the account";
  EXPECT_NE(second.token, first.token);
  service.release(second.accountId);

  EXPECT_EQ(service.signIn(withToken(first.token), 201).outcome, SignInOutcome::ClearToken) << "spent";
  // The token was issued at 200, so 200 + kDefaultLifetime is the first second at which it no
  // longer counts.
  EXPECT_EQ(service.signIn(withToken(second.token), 200 + TokenStore::kDefaultLifetime).outcome,
            SignInOutcome::ClearToken) << "expired";
  // A token of this shape that was never issued ends in ClearToken, while the unverified one in
  // the refusals table ends in kIdentityRefused: the shape decides which way a token is checked.
  EXPECT_EQ(service.signIn(withToken(std::string(43, 'A')), 201).outcome, SignInOutcome::ClearToken);

  // A refused reconnection (account held elsewhere) keeps the token usable.
  SignInDecision third = service.signIn(withToken(second.token), 300);
  ASSERT_EQ(third.outcome, SignInOutcome::Admitted);
  EXPECT_EQ(service.signIn(withToken(third.token), 301).errorText, SignInService::kAlreadyLoggedIn);
  service.release(third.accountId);
  EXPECT_EQ(service.signIn(withToken(third.token), 302).outcome, SignInOutcome::Admitted);
}

TEST_F(SignInTest, RestrictedServersAdmitOnlyAdministratorsAndGuestsCanBeTurnedOff) {
  // Changed after the service was built, so the test relies on the service reading the fixture's
  // settings at each sign-in and not keeping a copy.
  settings.restriction = 2;
  SignInDecision d = service.signIn(guest(), 10);
  EXPECT_EQ(d.errorText, SignInService::kRestricted);
  // The lookup finds the account because the restriction is checked after a guest's account is
  // opened: the refused sign-in has already created it.
  accounts.setAdminLevel(accounts.findByName("accounttest")->id, 3);
  EXPECT_EQ(service.signIn(guest(), 11).outcome, SignInOutcome::Admitted);
  settings.restriction = -1;
  // Uses a new name because accounttest has been held since 11.
  EXPECT_EQ(service.signIn(guest("newcomer"), 12).errorText, SignInService::kRestricted) << "unlisted is closed too";
  // Opened again first, so that kGuestsRefused can only come from the guest switch.
  settings.restriction = 0;
  settings.allowGuests = false;
  EXPECT_EQ(service.signIn(guest("newcomer"), 13).errorText, SignInService::kGuestsRefused);
}

TEST_F(SignInTest, AnAccountLeasedToAnotherServerIsRefusedWithItsNameUntilTheLeaseEnds) {
  // Each service gets its own copy, since they need different names, and the copies are declared
  // first so that they outlive the services reading them.
  ServerSettings eastSettings = settings, westSettings = settings;
  eastSettings.serverName = "East";
  westSettings.serverName = "West";
  eastSettings.leaseSeconds = westSettings.leaseSeconds = 30;
  auto westStore = Store::Open(dir.file("s.db").string());  // the other server's own connection
  SignInService east{eastSettings, accounts, tokens, "1.2.3", nullptr, &store->leases()};
  SignInService west{westSettings, westStore->accounts(), westStore->tokens(), "1.2.3", nullptr, &westStore->leases()};

  SignInDecision d = east.signIn(guest(), 100);
  ASSERT_EQ(d.outcome, SignInOutcome::Admitted);
  SignInDecision refused = west.signIn(withToken(d.token), 110);
  EXPECT_EQ(refused.errorText, std::string(SignInService::kOnlineElsewhere) + "East");
  EXPECT_TRUE(refused.causesDisconnect);
  // renewLeases returns the accounts this server has lost, so an empty list is the good answer.
  // The lease from 100 ran to 130; renewing at 120 moves its end to 150.
  EXPECT_EQ(east.renewLeases(120), std::vector<std::int64_t>{}) << "East keeps what it holds";
  EXPECT_EQ(west.signIn(guest(), 149).errorText, std::string(SignInService::kOnlineElsewhere) + "East")
      << "renewed at 120 until 150";

  // East stops renewing: from 150 on West may let the character in, with the token that was
  // refused before (a refusal does not spend it).
  SignInDecision moved = west.signIn(withToken(d.token), 150);
  ASSERT_EQ(moved.outcome, SignInOutcome::Admitted) << moved.errorText;
  // West's lease has run since 150, so East's renewal must not take the account back but report
  // it, and the caller can then drop the player.
  EXPECT_EQ(east.renewLeases(151), std::vector<std::int64_t>{d.accountId}) << "East learns it lost the account";
  east.release(d.accountId);
  EXPECT_EQ(east.signIn(guest(), 152).errorText, std::string(SignInService::kOnlineElsewhere) + "West")
      << "releasing what it lost frees nothing of West's";
  west.release(moved.accountId);
  // West's lease would have lasted until 180; its release ends it early, so East gets in at 153.
  EXPECT_EQ(east.signIn(guest(), 153).outcome, SignInOutcome::Admitted);
}
