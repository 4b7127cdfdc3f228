/*
 * Checks the life of a party from forming to its end: ids, capacity, shares, kicking and the ways
 * to leave. Each test gets its own registry from the fixture, changes it through party and member
 * ids, and looks at the outcome with Find or the members helper. The ways out differ most for the
 * master, who is refused, ends the party or passes the role on, depending on the call.
 */
#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "social/PartySystem.hpp"

using namespace tessera;

namespace {

// The registry alone: nobody is online, so only the parties themselves change.
struct Parties : ::testing::Test {
  // Declared before the party system, which is built from it: members are initialised in the order
  // of their declaration.
  Log log{"test"};
  PartySystem parties{log, [](std::uint32_t) { return nullptr; }};
  // A missing party and one without a list both read as empty, so tests that need to know a party
  // is gone ask Find.
  std::vector<std::uint32_t> members(std::int32_t id) {
    const Party* p = parties.Find(id);
    return p != nullptr && p->members ? *p->members : std::vector<std::uint32_t>{};
  }
};

TEST_F(Parties, FormingGivesFreshIdsAndBothSharesOn) {
  std::int32_t a = parties.FormParty(1, 2);
  std::int32_t b = parties.FormParty(3, 4);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(members(a), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_TRUE(parties.Find(a)->shareExperience);
  EXPECT_TRUE(parties.Find(a)->shareGold);
}

TEST_F(Parties, TheLastButOneLeavingEndsTheParty) {
  std::int32_t id = parties.FormParty(1, 2);
  parties.LeaveParty(id, 1);
  EXPECT_NE(parties.Find(id), nullptr) << "the master cannot simply leave";
  parties.LeaveParty(id, 2);
  EXPECT_EQ(parties.Find(id), nullptr);
  EXPECT_EQ(parties.FormParty(1, 2), id + 1) << "ids are never reused";
}

TEST_F(Parties, SureLeaveOfTheMasterDismisses) {
  std::int32_t id = parties.FormParty(1, 2);
  parties.AddToParty(id, 3);
  // For an ordinary member this is a plain leave. For the master, further down, it ends the party
  // although two members are still in it.
  parties.SureLeaveParty(id, 3);
  EXPECT_EQ(members(id), (std::vector<std::uint32_t>{1, 2}));
  parties.SureLeaveParty(id, 1);
  EXPECT_EQ(parties.Find(id), nullptr);
}

TEST_F(Parties, FifteenIsFull) {
  std::int32_t id = parties.FormParty(1, 2);
  // The two who formed the party and ids 3 to 15 make fifteen.
  for (std::uint32_t m = 3; m <= 15; ++m) EXPECT_TRUE(parties.AddToParty(id, m));
  EXPECT_TRUE(parties.IsFull(id));
  EXPECT_FALSE(parties.AddToParty(id, 16));
  EXPECT_EQ(members(id).size(), PartySystem::Capacity);
}

TEST_F(Parties, OnlyTheMasterKicksAndSetsShares) {
  std::int32_t id = parties.FormParty(1, 2);
  parties.AddToParty(id, 3);
  parties.KickFromParty(id, 2, 3);
  EXPECT_EQ(members(id).size(), 3u);
  parties.SetPartyGoldShare(id, 2, false);
  EXPECT_TRUE(parties.Find(id)->shareGold);
  parties.SetPartyGoldShare(id, 1, false);
  EXPECT_FALSE(parties.Find(id)->shareGold);
  parties.KickFromParty(id, 1, 1);
  EXPECT_EQ(members(id).size(), 3u) << "the master does not kick itself";
  parties.KickFromParty(id, 1, 3);
  EXPECT_EQ(members(id), (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(Parties, AMasterWhoDisconnectsPassesTheRoleOn) {
  std::int32_t id = parties.FormParty(1, 2);
  parties.AddToParty(id, 3);
  parties.MemberDisconnected(id, 1);
  EXPECT_EQ(members(id), (std::vector<std::uint32_t>{2, 3}));
  // With 1 gone, 2 stands first in the list and is the master.
  EXPECT_EQ(PartySystem::Master(*parties.Find(id)), 2u);
  parties.MemberDisconnected(id, 3);
  EXPECT_EQ(parties.Find(id), nullptr) << "one member left is no party";
}

}  // namespace
