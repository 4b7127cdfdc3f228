/*
 * Takes accounts through creation, lookup and updates on each database backend, and checks the
 * name rule without a database. Refused calls answer with false or an empty result and do not
 * throw.
 */
#include "server/store/AccountStore.hpp"

#include <gtest/gtest.h>

#include "server/store/TestDatabase.hpp"

using namespace tessera;

namespace {

struct AccountStoreTest : test::StoreTest {
  AccountStore& accounts = store->accounts();
};

}  // namespace

TESSERA_STORE_BACKENDS(AccountStoreTest);

TEST(AccountName, Rule) {
  // The two rows of underscores, 16 and 17 long, mark the greatest length.
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"accounttest", true},       {"A_b_9", true},     {"________________", true},
      {"_________________", false}, {"", false},         {"has space", false},
      {"x'; DROP--", false},       {"ünïcode", false}, {"mail@example.com", false},
  };
  for (const auto& c : cases) EXPECT_EQ(AccountStore::IsValidName(c.name), c.valid) << c.name;
}

TEST_P(AccountStoreTest, CreateFindAndUpdate) {
  auto created = accounts.create("alice", AccountKind::Password, 1000);
  ASSERT_TRUE(created);
  EXPECT_EQ(created->created, 1000);
  EXPECT_EQ(created->kind, AccountKind::Password);
  // The same address is accepted below as an Identity, so it is the kind that decides here and not
  // the name alone.
  EXPECT_FALSE(accounts.create("alice@example.com", AccountKind::Guest, 1000)) << "only identities are e-mails";
  EXPECT_FALSE(accounts.create("alice", AccountKind::Identity, 1000)) << "an identity is an e-mail";
  auto identity = accounts.create("alice@example.com", AccountKind::Identity, 1000);
  ASSERT_TRUE(identity);
  EXPECT_EQ(accounts.findByName("alice@example.com")->id, identity->id);
  EXPECT_FALSE(accounts.create("alice", AccountKind::Guest, 1001)) << "names are unique";
  EXPECT_FALSE(accounts.create("bad name", AccountKind::Guest, 1001));

  EXPECT_TRUE(accounts.recordLogin(created->id, 2000));
  EXPECT_TRUE(accounts.setAdminLevel(created->id, 3));
  // The level read back further down is still 3, so the refused call changed nothing.
  EXPECT_FALSE(accounts.setAdminLevel(created->id, 4));
  EXPECT_TRUE(accounts.setBanned(created->id, true));
  EXPECT_FALSE(accounts.recordLogin(created->id + 100, 2000)) << "no such account";

  auto found = accounts.findByName("alice");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, created->id);
  EXPECT_EQ(found->lastLogin, 2000);
  EXPECT_EQ(found->adminLevel, 3);
  EXPECT_TRUE(found->banned);
  EXPECT_FALSE(accounts.findByName("bob"));
  // A name that breaks the rule is simply not found.
  EXPECT_FALSE(accounts.findByName("not valid!"));
}
