/*
 * Checks which single window an NPC dialogue opens when several services are offered, and what
 * Show returns for a teleporter or for an NPC with nothing to offer. Show walks the services in a
 * fixed priority and stops at the first one offered. The fake windows record each opening as a
 * string, with any parameters appended, so one comparison covers both the choice and its
 * arguments.
 */
#include "player/UINpcDialogue.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "PlayerFixture.hpp"

namespace tessera {
namespace {

using testing::FakeNpcWindows;
using testing::SoloPlayer;

TEST(UINpcDialogue, TheFirstOfferedServiceOpensItsWindow) {
  struct Case {
    const char* opened;
    std::function<void(NpcServices&)> offer;
  };
  // From craftManagement down, each row also offers the service of the row below it, so the table
  // pins the priority link by link: bank beats craft, craft beats serverList, and so on to
  // auctionhouse, which stands alone. The numbers in the names come from the offer: two
  // patreonList entries give patreon2, and levels 10 to 20 give recycle10-20.
  const Case cases[] = {
      {"shop", [](NpcServices& n) { n.sellsItems = true; n.bank = true; n.auctionhouse = true; }},
      {"craftManagement", [](NpcServices& n) { n.craftManagement = true; n.bank = true; }},
      {"bank", [](NpcServices& n) { n.bank = true; n.craft = true; }},
      {"craft", [](NpcServices& n) { n.craft = true; n.serverList = true; }},
      {"serverList", [](NpcServices& n) { n.serverList = true; n.merchantPlace = 3; }},
      {"merchant3", [](NpcServices& n) { n.merchantPlace = 3; n.rename = true; }},
      {"rename", [](NpcServices& n) { n.rename = true; n.grade = 2; }},
      {"grade2", [](NpcServices& n) { n.grade = 2; n.pvp = true; }},
      {"pvp", [](NpcServices& n) { n.pvp = true; n.patreon = true; }},
      {"patreon2", [](NpcServices& n) { n.patreon = true; n.patreonList = {"a", "b"}; n.guild = true; }},
      {"guild", [](NpcServices& n) { n.guild = true; n.SmithRecyclelvlMin = 1; }},
      {"recycle10-20", [](NpcServices& n) { n.SmithRecyclelvlMin = 10; n.SmithRecyclelvlMax = 20; n.SmithUpdatelvlMin = 1; }},
      {"upgrade5-9", [](NpcServices& n) { n.SmithUpdatelvlMin = 5; n.SmithUpdatelvlMax = 9; n.delivery = true; }},
      {"delivery", [](NpcServices& n) { n.delivery = true; n.auctionhouse = true; }},
      {"auctionhouse", [](NpcServices& n) { n.auctionhouse = true; }},
  };
  SoloPlayer solo(false);
  auto& npc = solo.AddCreature(false);
  for (const Case& c : cases) {
    NpcServices services;
    c.offer(services);
    FakeNpcWindows windows;
    UINpcDialogue dialogue;
    dialogue.windows = &windows;
    dialogue.Show(solo.player(), npc, services);
    // This has to be an ASSERT, since the next line reads element 0.
    ASSERT_EQ(windows.opened.size(), 1u) << c.opened;
    EXPECT_EQ(windows.opened[0], c.opened);
  }
}

TEST(UINpcDialogue, ATeleporterSendsTheRequestAndNothingOffersNothing) {
  SoloPlayer solo(false);
  auto& npc = solo.AddCreature(false);
  FakeNpcWindows windows;
  UINpcDialogue dialogue;
  dialogue.windows = &windows;
  NpcServices teleporter;
  teleporter.teleportTo = NpcDestination{"Harbour", {40, 2}};
  // Delivery is offered as well, so the empty window list shows that teleporting takes precedence
  // over it.
  teleporter.delivery = true;
  EXPECT_EQ(dialogue.Show(solo.player(), npc, teleporter), UINpcDialogue::Choice::Teleport);
  EXPECT_TRUE(windows.opened.empty());
  EXPECT_TRUE(UINpcDialogue::TeleportButtonShown(teleporter));
  EXPECT_EQ(UINpcDialogue::TeleportLabel(teleporter), "Teleport: Harbour");
  EXPECT_EQ(dialogue.Show(solo.player(), npc, NpcServices{}), UINpcDialogue::Choice::None);
  EXPECT_TRUE(windows.opened.empty());
  EXPECT_FALSE(UINpcDialogue::TeleportButtonShown(NpcServices{}));
}

}  // namespace
}  // namespace tessera
