/*
 * Checks who may do what in a guild, and how the guild registry applies these rules. The Guild
 * tests put questions to a hand-built guild without changing its ranks, while the last test drives
 * a GuildSystem through joins, promotions and demotions and reads the result back with Find. The
 * steps of that last test build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "social/Guild.hpp"
#include "social/GuildSystem.hpp"

using namespace tessera;

namespace {

// Master 1, vices 2 and 3, members 4 and 5.
Guild sample() {
  // Found already enters the founder as master, so only the other four are added. They go straight
  // into the list, past the checks that AddToGuild makes.
  Guild g = Guild::Found("Wolves", 1, "Ann", 10);
  g.members.push_back({2, "Bob", 5, true, "", GuildRank::Vice});
  g.members.push_back({3, "Cid", 5, true, "", GuildRank::Vice});
  g.members.push_back({4, "Dee", 5, true, "", GuildRank::Member});
  g.members.push_back({5, "Eve", 5, false, "", GuildRank::Member});
  return g;
}

struct PermissionCase {
  const char* name;
  // The five rules in the table share this signature, requester first and target second, which
  // lets one loop run them all. Swapping the two ids asks a different question: 1 may kick 2, but
  // 2 may not kick 1.
  bool (Guild::*rule)(std::uint32_t, std::uint32_t) const;
  std::uint32_t requester;
  std::uint32_t target;
  bool expected;
};

TEST(Guild, PermissionTable) {
  // Id 9 is in no row of the sample guild. It is refused as a kicker and as a new master, yet it
  // is a valid target for an invitation, since that is meant for someone outside.
  const PermissionCase cases[] = {
      {"a vice kicks a member", &Guild::CanKick, 2, 4, true},
      {"a vice cannot kick a vice", &Guild::CanKick, 2, 3, false},
      {"nobody kicks the master", &Guild::CanKick, 2, 1, false},
      {"the master kicks a vice", &Guild::CanKick, 1, 2, true},
      {"a member kicks nobody", &Guild::CanKick, 4, 5, false},
      {"nobody kicks themselves", &Guild::CanKick, 1, 1, false},
      {"an outsider kicks nobody", &Guild::CanKick, 9, 4, false},
      {"the master promotes a member to vice", &Guild::CanPromote, 1, 4, true},
      {"the master cannot promote a vice to master", &Guild::CanPromote, 1, 2, false},
      {"a vice promotes nobody", &Guild::CanPromote, 2, 4, false},
      {"the master demotes a vice", &Guild::CanDemote, 1, 2, true},
      {"a member cannot be demoted", &Guild::CanDemote, 1, 4, false},
      {"a vice demotes nobody", &Guild::CanDemote, 2, 3, false},
      {"a vice invites", &Guild::CanInvite, 2, 9, true},
      {"a member does not invite", &Guild::CanInvite, 4, 9, false},
      {"nobody invites themselves", &Guild::CanInvite, 1, 1, false},
      {"the master hands over to a vice", &Guild::CanHandOver, 1, 2, true},
      {"a vice cannot hand over", &Guild::CanHandOver, 2, 3, false},
      {"the master cannot hand over to an outsider", &Guild::CanHandOver, 1, 9, false},
  };
  Guild g = sample();
  // The parentheses around g.*c.rule are needed, because a call binds tighter than the member
  // pointer operator.
  for (const auto& c : cases) EXPECT_EQ((g.*c.rule)(c.requester, c.target), c.expected) << c.name;
}

TEST(Guild, LeavingTerminatingAndNotices) {
  Guild g = sample();
  EXPECT_FALSE(g.CanLeave(1)) << "the master must hand over first";
  EXPECT_TRUE(g.CanLeave(4));
  EXPECT_FALSE(g.CanLeave(9));
  EXPECT_FALSE(g.CanTerminate(1)) << "only a guild of one can be disbanded";
  // Found gives a guild of one, so its master may disband it, while the master of the five in the
  // sample may not.
  EXPECT_TRUE(Guild::Found("Solo", 7, "Gus", 1).CanTerminate(7));
  EXPECT_TRUE(g.CanNotify(2));
  EXPECT_FALSE(g.CanNotify(4));
  EXPECT_EQ(g.masterId(), 1u);
  EXPECT_EQ(g.masterName(), "Ann");
}

TEST(Guild, AFullGuildInvitesNobody) {
  Guild g = Guild::Found("Big", 1, "Ann", 1);
  // Ids start at 2 because the founder holds 1 and counts towards MaxCapacity. The master asks and
  // 999 is an outsider, so the full guild is the one reason left to refuse.
  for (std::uint32_t id = 2; g.members.size() < Guild::MaxCapacity; ++id) {
    g.members.push_back({id, "m" + std::to_string(id), 1, true, "", GuildRank::Member});
  }
  EXPECT_FALSE(g.CanInvite(1, 999));
}

TEST(GuildSystem, NameRules) {
  // Sixteen characters still pass and seventeen do not. The accented name is short enough, so it
  // is refused for its letters and not for its length.
  const std::pair<std::string, bool> cases[] = {
      {std::string(16, '_'), true}, {std::string(17, 'a'), false}, {"with-hyphen", false},
      {"", false},                  {"Wolves_2", true},             {"space here", false},
      {"Été", false},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(GuildSystem::IsValidGuildName(name), valid) << name;
}

TEST(GuildSystem, OneGuildPerPlayerAndRankSteps) {
  Log log("test");
  GuildSystem s(log);
  s.Store(sample());
  s.Store(Guild::Found("Bears", 20, "Zed", 3));
  EXPECT_TRUE(s.NameTaken("wolves")) << "names are unique without regard to case";
  EXPECT_FALSE(s.AddToGuild("Bears", 20, 4, "Dee", 5, true)) << "a member of another guild";
  EXPECT_FALSE(s.AddToGuild("Wolves", 2, 4, "Dee", 5, true)) << "already a member";
  // The vice with id 2 does the adding, and the newcomer starts at the lowest rank, whoever added
  // them.
  EXPECT_TRUE(s.AddToGuild("Wolves", 2, 30, "New", 1, true));
  EXPECT_EQ(s.Find("Wolves")->member(30)->rank, GuildRank::Member);
  EXPECT_TRUE(s.PromoteMember("Wolves", 1, 30));
  EXPECT_EQ(s.Find("Wolves")->member(30)->rank, GuildRank::Vice);
  EXPECT_FALSE(s.PromoteMember("Wolves", 1, 30)) << "a vice is not promoted to master";
  EXPECT_TRUE(s.DemoteMember("Wolves", 1, 30));
  // Player 30 went from Member to Vice and back, so there is no lower rank left to step down to.
  EXPECT_FALSE(s.DemoteMember("Wolves", 1, 30));
  // Eve is offline in the sample, so the online flag read next can only come from this call.
  EXPECT_TRUE(s.SetGuildOnline("Wolves", 5, true));
  EXPECT_TRUE(s.Find("Wolves")->member(5)->online);
  EXPECT_FALSE(s.SetGuildOnline("Nobody", 5, true));
}

}  // namespace
