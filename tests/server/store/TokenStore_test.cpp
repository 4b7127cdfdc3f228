/*
 * Tests login tokens from issue to expiry: what is stored, when a token stops working, and how
 * rotation, revocation and the limit per account remove it. Times are passed in as plain numbers,
 * so expiry is tested without waiting. The last case checks the hashing and encoding helpers on
 * their own.
 */
#include "server/store/TokenStore.hpp"

#include <gtest/gtest.h>

#include "server/ServerCrypto.hpp"
#include "server/store/TestDatabase.hpp"

using namespace tessera;

namespace {

// Members are set up in this order: the store of the base class exists first, then the references
// into it, and the account is created last through one of them.
struct TokenStoreTest : test::StoreTest {
  AccountStore& accounts = store->accounts();
  TokenStore& tokens = store->tokens();
  std::int64_t account = accounts.create("alice", AccountKind::Guest, 0)->id;
};

}  // namespace

TESSERA_STORE_BACKENDS(TokenStoreTest);

TEST_P(TokenStoreTest, IssuedTokenIsRandomAndStoredOnlyAsItsHash) {
  IssuedToken a = tokens.issue(account, 100, 50);
  IssuedToken b = tokens.issue(account, 100, 50);
  EXPECT_EQ(a.token.size(), TokenStore::kTokenLength);
  EXPECT_TRUE(TokenStore::IsWellFormed(a.token));
  EXPECT_NE(a.token, b.token);
  EXPECT_EQ(a.expires, 150);

  SqlRows rows = store->connection().query("SELECT hash FROM tokens");
  ASSERT_EQ(rows.size(), 2u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Blob stored = rows.blob(i, 0);
    EXPECT_EQ(stored.size(), 32u);
    // The token's own text must not appear in the stored bytes either.
    EXPECT_EQ(std::string(stored.begin(), stored.end()).find(a.token), std::string::npos);
    EXPECT_TRUE(stored == ServerCrypto::Sha256(a.token) || stored == ServerCrypto::Sha256(b.token));
  }
  EXPECT_EQ(ServerCrypto::Sha256(a.token).size(), 32u);
}

TEST_P(TokenStoreTest, CheckHonoursExpiryAndRevocation) {
  IssuedToken t = tokens.issue(account, 100, 50);
  // Issued at 100 for 50 seconds, the token works through 149 and is refused at 150.
  EXPECT_EQ(tokens.check(t.token, 149), account);
  EXPECT_FALSE(tokens.check(t.token, 150)) << "expired at its expiry second";
  IssuedToken u = tokens.issue(account, 100, 50);
  EXPECT_TRUE(tokens.revoke(u.token));
  EXPECT_FALSE(tokens.check(u.token, 101));
  EXPECT_FALSE(tokens.revoke(u.token));
  // The revoked token is gone already, so the purge counts only the expired one.
  EXPECT_EQ(tokens.purgeExpired(150), 1);
}

TEST_P(TokenStoreTest, RotationReplacesTheOldToken) {
  IssuedToken first = tokens.issue(account, 100, 50);
  auto second = tokens.rotate(first.token, 120, 50);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->accountId, account);
  EXPECT_EQ(second->expires, 170);
  EXPECT_FALSE(tokens.check(first.token, 121)) << "a rotated token is spent";
  EXPECT_EQ(tokens.check(second->token, 121), account);
  EXPECT_FALSE(tokens.rotate(first.token, 121, 50));
  // Rotation removed the first token, which leaves one to revoke.
  EXPECT_EQ(tokens.revokeAll(account), 1);
  EXPECT_FALSE(tokens.check(second->token, 121));
}

TEST_P(TokenStoreTest, AnAccountKeepsOnlyItsNewestTokens) {
  std::vector<IssuedToken> issued;
  // Two more than the limit. All of them run past 1100, so the first two fail at 200 because newer
  // ones pushed them out, not through expiry.
  for (int i = 0; i < TokenStore::kMaxPerAccount + 2; ++i) issued.push_back(tokens.issue(account, 100 + i, 1000));
  EXPECT_FALSE(tokens.check(issued[0].token, 200));
  EXPECT_FALSE(tokens.check(issued[1].token, 200));
  for (std::size_t i = 2; i < issued.size(); ++i) EXPECT_EQ(tokens.check(issued[i].token, 200), account) << i;
  std::int64_t other = accounts.create("bob", AccountKind::Guest, 0)->id;
  IssuedToken bobs = tokens.issue(other, 300, 1000);
  EXPECT_EQ(tokens.check(issued.back().token, 301), account) << "another account's tokens do not count";
  EXPECT_EQ(tokens.check(bobs.token, 301), other);
}

TEST_P(TokenStoreTest, MalformedTokensAreRefused) {
  IssuedToken t = tokens.issue(account, 100, 50);
  // The last entry swaps the tail for a quote, a character outside the token alphabet.
  for (std::string bad : {std::string(), t.token + "A", t.token.substr(1), std::string(43, '='),
                          std::string(100000, 'A'), t.token.substr(0, 42) + "'"}) {
    EXPECT_FALSE(tokens.check(bad, 101)) << bad.substr(0, 50);
    EXPECT_FALSE(tokens.rotate(bad, 101));
  }
}

TEST(ServerCrypto, KnownValues) {
  auto digest = ServerCrypto::Sha256("abc");
  EXPECT_EQ(ServerCrypto::Base64Url(digest), "ungWv48Bz-pBQUDeXa4iI7ADYaOWF3qctBD_YfIAFa0");
  // Two bytes give three characters without padding, in the URL alphabet that uses - and _ for +
  // and /.
  EXPECT_EQ(ServerCrypto::Base64Url({0xfb, 0xff}), "-_8");
  EXPECT_EQ(ServerCrypto::Base64Url({}), "");
  EXPECT_EQ(ServerCrypto::RandomBytes(32).size(), 32u);
}
