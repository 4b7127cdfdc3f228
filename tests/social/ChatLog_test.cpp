/*
 * Checks how chat lines are routed to channels, capped, muted and copied to the mini chat, and how
 * a friend list is cut into pages. Each chat test starts with a new log, passes lines and the
 * muted names to AddLine, then reads the channel lists back. The friend test calls static
 * functions on a list it builds itself.
 */
#include <gtest/gtest.h>

#include "social/ChatLog.hpp"
#include "social/FriendRules.hpp"

using namespace tessera;

namespace {

ChatMessage line(const std::string& sender, const std::string& text, ChatType channel) {
  return {sender, text, "", Color::white(), Color::white(), channel};
}

TEST(ChatLog, AnEleventhLineDropsOnlyItsChannelsOldest) {
  ChatLog log;
  log.AddLine(line("a", "party", ChatType::partyChanel), {});
  for (int i = 0; i < 11; ++i) log.AddLine(line("a", std::to_string(i), ChatType::serverChanel), {});
  ASSERT_EQ(log.lines(ChatType::serverChanel).size(), 10u);
  EXPECT_EQ(log.lines(ChatType::serverChanel).front().message, "1");
  EXPECT_EQ(log.lines(ChatType::partyChanel).size(), 1u);
}

TEST(ChatLog, AGuildLineIsCopiedToGeneralInTheGuildColourAndOnlyTheCopyReachesTheMiniChat) {
  ChatLog log;
  log.AddLine(line("a", "hi guild", ChatType::guildChanel), {});
  ASSERT_EQ(log.lines(ChatType::guildChanel).size(), 1u);
  ASSERT_EQ(log.lines(ChatType::generalChanel).size(), 1u);
  EXPECT_EQ(log.lines(ChatType::generalChanel).front().color, log.guildChannelColor);
  ASSERT_EQ(log.miniLines().size(), 1u);
  EXPECT_EQ(log.miniLines().front().channel, ChatType::generalChanel);
  EXPECT_TRUE(log.notif()) << "the window was closed";
  EXPECT_TRUE(log.HasUnread(ChatType::guildChanel));
  log.SwitchChannel(ChatType::guildChanel);
  EXPECT_FALSE(log.HasUnread(ChatType::guildChanel));
}

TEST(ChatLog, MutedNamesAreDroppedButSystemLinesNever) {
  ChatLog log;
  std::vector<std::string> muted{"troll"};
  log.AddLine(line("troll", "spam", ChatType::generalChanel), muted);
  // A system line has no sender, so there is no name to compare with the muted ones.
  log.AddLine(line("", "system", ChatType::generalChanel), muted);
  ASSERT_EQ(log.lines(ChatType::generalChanel).size(), 1u);
  EXPECT_EQ(log.lines(ChatType::generalChanel).front().message, "system");
}

TEST(ChatLog, TheMiniChatKeepsItsNewestHalf) {
  ChatLog log;
  for (int i = 0; i < 6; ++i) log.AddLine(line("a", std::to_string(i), ChatType::generalChanel), {});
  // Five lines, then the sixth halves them to three before it is added.
  ASSERT_EQ(log.miniLines().size(), 4u);
  EXPECT_EQ(log.miniLines().front().message, "2");
}

TEST(ChatLog, AnUnknownChannelIsShownInGeneral) {
  ChatLog log;
  for (std::int32_t bad : {-1, 5, 1000}) EXPECT_EQ(ChatLog::ChannelOf(bad), ChatType::generalChanel) << bad;
  // The cast lets 77 into the enum unchecked, so AddLine has to fall back to general by itself.
  log.AddLine(line("a", "odd", static_cast<ChatType>(77)), {});
  EXPECT_EQ(log.lines(ChatType::generalChanel).size(), 1u);
}

TEST(FriendRules, PagesOfTen) {
  std::vector<Friend> list;
  for (std::uint32_t i = 0; i < 25; ++i) list.push_back({i, true, "f" + std::to_string(i), 3, false});
  for (std::uint32_t i = 0; i < 3; ++i) list.push_back({100 + i, true, "i" + std::to_string(i), 3, true});
  // Pages count from 0: the 25 entries flagged false fill pages 0 and 1 and leave f20 to f24 on
  // page 2. The three flagged true are paged apart from them.
  EXPECT_EQ(FriendRules::LastPage(list, false), 2);
  EXPECT_EQ(FriendRules::Page(list, false, 0).size(), 10u);
  EXPECT_EQ(FriendRules::Page(list, false, 2).size(), 5u);
  EXPECT_EQ(FriendRules::Page(list, false, 2).front().name, "f20");
  EXPECT_TRUE(FriendRules::Page(list, false, 3).empty());
  EXPECT_EQ(FriendRules::LastPage(list, true), 0);
  EXPECT_EQ(FriendRules::Page(list, true, 0).size(), 3u);
  EXPECT_EQ(FriendRules::LastPage({}, false), 0);
}

}  // namespace
