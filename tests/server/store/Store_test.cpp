// Settlements, deliveries, leases and the server directory: what servers sharing a database
// rely on. Every case runs on SQLite and on PostgreSQL, several with two connections at once.
#include "server/store/Store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "server/social/SqliteSocialStore.hpp"
#include "server/store/TestDatabase.hpp"

using namespace tessera;

namespace {

struct StoreContractTest : test::StoreTest {
  // Creates an account and a character of the same name and returns the record as it was saved, so
  // a test can change it and settle from a known state. The save is stamped 2, which lets later
  // stamps such as 10 stand out.
  CharacterRecord hero(const std::string& name, std::int64_t gold) {
    auto account = store->accounts().create(name, AccountKind::Guest, 1);
    CharacterRecord r = *store->characters().create(account->id, name, 1);
    r.gold = gold;
    r.inventory = {StoredItemSlot{42, 3, 1, 0, false, 0, 10}};
    EXPECT_TRUE(store->characters().save(r, 2));
    return r;
  }
  // Reads the row afresh instead of trusting a record in memory. The id must exist, as the result
  // is dereferenced unchecked.
  std::int64_t storedGold(std::int64_t id) { return store->characters().load(id)->gold; }
};

}  // namespace

TESSERA_STORE_BACKENDS(StoreContractTest);

TEST_P(StoreContractTest, ASettlementCommitsEverythingItTouchesOrNothing) {
  CharacterRecord buyer = hero("buyer", 1000);
  CharacterRecord seller = hero("seller", 0);
  CharacterRecord offline = hero("offline", 5);

  // A trade: the potions go one way, the gold the other, and a fee reaches a third character's
  // mailbox; all in one call.
  buyer.gold -= 600;
  // The buyer's stack grows from 3 to 6 while the seller's inventory is emptied. The gold balances
  // as well: the 600 paid are 500 for the seller and 100 for the mailbox.
  buyer.inventory = {StoredItemSlot{42, 6, 1, 0, false, 0, 10}};
  seller.gold += 500;
  seller.inventory = {};
  Settlement trade;
  trade.characters = {&buyer, &seller};
  // The third character is not among the settled records; only its mailbox gains an entry.
  trade.deliveries = {{offline.id, StoredDelivery{0, {}, 100}}};
  ASSERT_TRUE(store->settle(trade, 10));
  EXPECT_EQ(buyer.saved, 10);
  // Settling writes the new entry's id back into the settlement, and a refusal case below builds
  // on it.
  EXPECT_NE(trade.deliveries[0].entry.id, 0);
  auto other = database.open();  // what another server sees
  EXPECT_EQ(other->characters().load(buyer.id)->gold, 400);
  EXPECT_EQ(other->characters().load(seller.id)->gold, 500);
  EXPECT_EQ(other->characters().load(seller.id)->inventory.size(), 0u);
  EXPECT_EQ(other->deliveries().list(offline.id).size(), 1u);

  // Each way a settlement can be refused leaves every character as it was.
  struct Case {
    const char* name;
    // Breaks one thing in an otherwise valid settlement. The second argument is the buyer's copy,
    // the third the seller's.
    std::function<void(Settlement&, CharacterRecord&, CharacterRecord&)> spoil;
  } cases[] = {
      {"a record over its limits", [](Settlement&, CharacterRecord& a, CharacterRecord&) { a.gold = -1; }},
      {"a character that is gone", [](Settlement&, CharacterRecord& a, CharacterRecord&) { a.id += 1000; }},
      {"a recipient that is gone", [&](Settlement& s, CharacterRecord&, CharacterRecord&) {
         // No character has an id this high, so the delivery has no owner.
         s.deliveries = {{offline.id + 1000, StoredDelivery{0, {}, 1}}};
       }},
      {"an empty delivery", [&](Settlement& s, CharacterRecord&, CharacterRecord&) {
         // Neither an item nor gold: there would be nothing to take.
         s.deliveries = {{offline.id, StoredDelivery{}}};
       }},
      {"a delivery taken already", [&](Settlement& s, CharacterRecord&, CharacterRecord&) {
         // This id matches no entry in the mailbox, which is also how an entry looks once it has
         // been taken.
         s.taken = {{offline.id, trade.deliveries[0].entry.id + 1000}};
       }},
  };
  for (const Case& c : cases) {
    CharacterRecord a = buyer, b = seller;
    // Both copies get one more gold, so a partial write would show as 401 or 501 in the checks
    // below.
    a.gold += 1;
    b.gold += 1;
    Settlement s;
    s.characters = {&b, &a};  // the spoilt record comes second, after one that would be fine
    c.spoil(s, a, b);
    EXPECT_FALSE(store->settle(s, 20)) << c.name;
    // The record in memory must stay untouched too: a new stamp would claim a save that was rolled
    // back.
    EXPECT_EQ(b.saved, 10) << c.name << ": not marked saved";
    EXPECT_EQ(storedGold(buyer.id), 400) << c.name;
    EXPECT_EQ(storedGold(seller.id), 500) << c.name;
    EXPECT_EQ(store->deliveries().list(offline.id).size(), 1u) << c.name;
  }
}

TEST_P(StoreContractTest, ADeliveryIsTakenOnceWithTheTakersRecord) {
  CharacterRecord r = hero("taker", 0);
  StoredDelivery potions{0, StoredItemSlot{7, 3, 1, 2, true, 1, 50}, 500};
  std::int64_t first = store->deliveries().add(r.id, potions, 5);
  // A delivery may carry gold alone, with no item.
  std::int64_t second = store->deliveries().add(r.id, StoredDelivery{0, {}, 7}, 6);
  ASSERT_NE(first, 0);
  EXPECT_EQ(store->deliveries().add(r.id + 1000, potions, 5), 0) << "nobody to deliver to";
  StoredDelivery negative = potions;
  // Bad contents are refused with id 0, the same answer as for a missing recipient.
  negative.gold = -1;
  EXPECT_EQ(store->deliveries().add(r.id, negative, 5), 0);

  auto loaded = store->characters().load(r.id);
  ASSERT_EQ(loaded->deliveries.size(), 2u);
  EXPECT_EQ(loaded->deliveries[0].id, first) << "in arrival order";
  EXPECT_EQ(loaded->deliveries[0].item, potions.item);
  EXPECT_EQ(loaded->deliveries[1].gold, 7);

  // The owner's own save never touches its mailbox.
  ASSERT_TRUE(store->characters().save(*loaded, 7));
  EXPECT_EQ(store->deliveries().list(r.id).size(), 2u);

  // The taker's record already holds the goods when it is settled. Storing it and removing the
  // mailbox entry in one step means the goods are neither lost nor doubled if the server stops in
  // between.
  CharacterRecord after = *loaded;
  after.gold += 500;
  after.inventory.push_back(potions.item);
  Settlement take;
  take.characters = {&after};
  take.taken = {{r.id, first}};
  ASSERT_TRUE(store->settle(take, 8));
  // The record itself is still valid; the missing entry alone makes the settlement fail.
  EXPECT_FALSE(store->settle(take, 9)) << "a delivery is taken once";
  EXPECT_EQ(storedGold(r.id), 500);
  ASSERT_EQ(store->deliveries().list(r.id).size(), 1u);
  EXPECT_EQ(store->deliveries().list(r.id)[0].id, second);
  EXPECT_FALSE(store->deliveries().take(r.id + 1, second)) << "only the owner's mailbox";
}

TEST_P(StoreContractTest, AnAccountIsLeasedToOneServerUntilTheLeaseRunsOut) {
  std::int64_t account = store->accounts().create("wanderer", AccountKind::Guest, 1)->id;
  auto other = database.open();
  LeaseStore& east = store->leases();
  LeaseStore& west = other->leases();

  // take gets the current time and the end of the lease. It returns nothing on success and the
  // holder's name on refusal.
  EXPECT_EQ(east.take(account, "East", 100, 130), std::nullopt);
  EXPECT_EQ(west.take(account, "West", 110, 140), "East");
  EXPECT_EQ(east.take(account, "East", 110, 140), std::nullopt) << "its own server takes it again";
  EXPECT_EQ(west.holder(account, 120), "East");

  // East stops renewing (it died): once the lease runs out, West may take the account.
  EXPECT_EQ(west.take(account, "West", 139, 169), "East");
  // The lease ran to 140 after East took it again at 110. At 139 West is still refused, at 140 it
  // succeeds, so the end is exclusive.
  EXPECT_EQ(west.take(account, "West", 140, 170), std::nullopt);
  EXPECT_EQ(east.renew("East", 200), std::vector<std::int64_t>{}) << "East learns it lost the account";
  // renew returns the accounts the server still holds and moves their leases to the new end, here
  // from 170 to 200. That is why East is refused at 180.
  EXPECT_EQ(west.renew("West", 200), std::vector<std::int64_t>{account});
  EXPECT_EQ(east.take(account, "East", 180, 210), "West") << "renewed past 170";

  east.release(account, "East");
  EXPECT_EQ(west.holder(account, 180), "West") << "a server releases only its own leases";
  west.release(account, "West");
  EXPECT_EQ(east.holder(account, 180), std::nullopt);
  EXPECT_EQ(east.take(account, "East", 180, 210), std::nullopt);
  EXPECT_EQ(east.releaseAll("East"), 1);
}

TEST_P(StoreContractTest, TwoServersTakingOneAccountAtOnceNeverBothGetIt) {
  std::vector<std::int64_t> accounts;
  for (int i = 0; i < 20; ++i) accounts.push_back(store->accounts().create("a" + std::to_string(i), AccountKind::Guest, 1)->id);
  std::vector<std::string> winners(accounts.size());
  // Each thread opens its own store, as two servers would. An empty result from take means the
  // lease was won, hence the negation.
  auto contend = [&](const std::string& server, std::vector<bool>& won) {
    auto own = database.open();
    for (std::size_t i = 0; i < accounts.size(); ++i) won[i] = !own->leases().take(accounts[i], server, 100, 200);
  };
  // One vector per thread: a vector of bool packs its elements into shared words, so two threads
  // writing to the same one would race. They are read only after both joins.
  std::vector<bool> east(accounts.size()), west(accounts.size());
  std::thread a(contend, "East", std::ref(east));
  std::thread b(contend, "West", std::ref(west));
  a.join();
  b.join();
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    // Unequal flags rule out both failures, an account won twice and an account won by nobody.
    EXPECT_NE(east[i], west[i]) << "account " << i << " went to exactly one server";
  }
}

TEST_P(StoreContractTest, TheDirectoryListsTheServersStillAlive) {
  ServerDirectory& servers = store->servers();
  servers.announce({"West", "10.0.0.2", 7777, 0, 0, 100, 100});
  servers.announce({"East", "10.0.0.1", 7777, 0, 0, 100, 100});
  // A heartbeat changes the fifth value to 12 and the last to 150; the sixth keeps its 100 from
  // the announcement.
  EXPECT_TRUE(servers.heartbeat("East", 12, 150));
  EXPECT_FALSE(servers.heartbeat("North", 1, 150)) << "never announced";
  std::vector<ListedServer> live = servers.live(120);
  ASSERT_EQ(live.size(), 1u) << "West has not been heard of since 100";
  EXPECT_EQ(live[0], (ListedServer{"East", "10.0.0.1", 7777, 0, 12, 100, 150}));
  // Announcing a known name replaces its entry, so the list grows to two, not three.
  servers.announce({"West", "10.0.0.3", 7778, 1, 2, 160, 160});  // restarted elsewhere
  live = servers.live(120);
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[1].address, "10.0.0.3");
  servers.withdraw("East");
  // Asking from time 0 would list servers of any age, so a count of one shows that East was
  // removed and not merely too old.
  EXPECT_EQ(servers.live(0).size(), 1u);
}

TEST_P(StoreContractTest, NamesTakenByTwoConnectionsAtOnceGoToOne) {
  auto other = database.open();
  // The second connection tries only after the first has succeeded, so it meets a row that is
  // already committed.
  EXPECT_TRUE(store->accounts().create("same", AccountKind::Guest, 1));
  EXPECT_FALSE(other->accounts().create("same", AccountKind::Guest, 1)) << "a refusal, not an exception";
  std::int64_t account = store->accounts().findByName("same")->id;
  EXPECT_TRUE(store->characters().create(account, "Same", 1));
  EXPECT_FALSE(other->characters().create(account, "Same", 1));
}

TEST_P(StoreContractTest, GuildsAndFriendListsKeepTheirOrderAndFollowTheCharacters) {
  CharacterRecord a = hero("anna", 0), b = hero("bert", 0), c = hero("cleo", 0);
  // Works on the store's own connection, so despite its name it runs on PostgreSQL here too.
  SqliteSocialStore social(store->connection());
  Guild guild;
  guild.name = "Lanterns";
  guild.notice = "Meet at the well";
  // Bert comes before anna, against both creation and alphabetical order, so only a stored
  // position can bring them back this way. Names are left blank and levels 0, to be filled in from
  // the characters on loading.
  guild.members = {{static_cast<std::uint32_t>(b.id), "", 0, false, "", GuildRank::Master},
                   {static_cast<std::uint32_t>(a.id), "", 0, false, "", GuildRank::Member}};
  social.saveGuild(guild);
  guild.notice = "Meet at the gate";
  social.saveGuild(guild);  // saved again: replaced, not doubled
  std::vector<Guild> loaded = social.loadGuilds();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].notice, "Meet at the gate");
  ASSERT_EQ(loaded[0].members.size(), 2u);
  EXPECT_EQ(loaded[0].members[0].name, "bert") << "in the guild's order, named from the character";
  EXPECT_EQ(loaded[0].members[0].rank, GuildRank::Master);
  EXPECT_EQ(loaded[0].members[1].level, 1);

  Guild other;
  other.name = "Moths";
  other.members = {{static_cast<std::uint32_t>(a.id), "", 0, false, "", GuildRank::Master}};
  // Saving anna under Moths must also take her out of Lanterns, which is left with bert alone.
  social.saveGuild(other);  // anna moves: one guild per character
  loaded = social.loadGuilds();
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].members.size(), 1u);
  social.removeGuild("Moths");
  EXPECT_EQ(social.loadGuilds().size(), 1u);

  auto cid = static_cast<std::uint32_t>(c.id), bid = static_cast<std::uint32_t>(b.id);
  // Cleo is given first and last with different flags. The later entry wins in both value and
  // place, so bert comes first and cleo follows with true.
  social.saveFriends(static_cast<std::uint32_t>(a.id), {{cid, false, "", 0}, {bid, true, "", 0}, {cid, true, "", 0}});
  std::vector<StoredFriend> friends = social.loadFriends(static_cast<std::uint32_t>(a.id));
  ASSERT_EQ(friends.size(), 2u) << "an entry given twice is kept once, at its last place";
  EXPECT_EQ(friends[0], (StoredFriend{bid, true, "bert", 1}));
  EXPECT_EQ(friends[1], (StoredFriend{cid, true, "cleo", 1}));
  // The character is stored as cleo, so the lookup has to ignore case.
  EXPECT_TRUE(social.characterExists("CLEO"));
  EXPECT_FALSE(social.characterExists("dora"));
}
