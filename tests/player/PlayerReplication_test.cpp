/*
 * Pins down the layout that Player and PlayerSyncToOwner write in OnSerialize, and how
 * OnDeserialize turns received changes into hook calls. Layout tests read the buffer back by hand
 * in write order and finish by requiring that nothing remains. The stream carries no field names,
 * so a synced field that is added, removed or moved shifts whatever follows, and the reads here
 * must change with it.
 */
#include <gtest/gtest.h>

#include "PlayerFixture.hpp"
#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {
namespace {

using testing::SoloPlayer;

// An empty collection in a full state is two unsigned integers, its element count and the number
// of changes to skip, both 0. Collections come before the single fields, so a wrong count
// misaligns the reads that follow.
void ExpectEmptyCollections(NetworkReader& r, int count) {
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(r.ReadUInt(), 0u) << "collection " << i;
    EXPECT_EQ(r.ReadUInt(), 0u) << "changes to skip, collection " << i;
  }
}

TEST(PlayerReplication, AFullStateHoldsEveryFieldInOrderEndingWithTheTitle) {
  SoloPlayer solo;
  Player& p = solo.player();
  p.setGold(77);
  p.patreonTier.set(2);
  p.color3Priest.set(9);
  p.nameShow.set("Ann");
  p.currentClass.set(3);
  p.id.set(4242);
  p.pvpLvl.set(1);
  p.flagArea.set(33);
  p.tradeStatus.set(TradeStatus::Locked);
  p.coins.set(-5);
  p.guild.set("Owls");
  Party party;
  party.partyId = 8;
  party.members = std::vector<std::uint32_t>{4242, 7};
  p.party.set(party);
  p.nextRiskyActionTime.set(12.5);
  p.title.set("Wanderer");
  // Clearing the dirty bits first shows that a full state writes the fields regardless of them.
  p.ClearAllDirtyBits(0.0);
  NetworkWriter w;
  p.OnSerialize(w, true);
  NetworkReader r(w.data());
  ExpectEmptyCollections(r, 8);  // buffs, inventory, then the player's six
  EXPECT_EQ(r.ReadString(), "IDLE");
  // Reads without an assertion keep the cursor in step, so their types matter as much as those of
  // the checked ones.
  r.ReadDouble();
  EXPECT_EQ(r.ReadUInt(), 0u);  // target
  r.ReadBool();
  EXPECT_EQ(r.ReadInt(), 1);  // level
  r.ReadInt();
  r.ReadByte();
  r.ReadByte();
  r.ReadInt();
  r.ReadFloat();
  EXPECT_EQ(r.ReadLong(), 77);
  EXPECT_EQ(r.ReadByte(), 2);         // patreonTier
  EXPECT_EQ(r.ReadFloat(), 1.0f);     // bright
  EXPECT_EQ(r.ReadInt(), 4);          // inventoryMerchantSize
  EXPECT_EQ(r.ReadByte(), 100);       // sprint
  EXPECT_FALSE(r.ReadBool());         // inSprint
  EXPECT_EQ(r.ReadUInt(), 0u);        // partyInviteFrom
  // Twelve colour bytes stand in a row and just the last was changed, so eleven zeros followed by
  // 9 prove its place.
  for (int c = 0; c < 11; ++c) EXPECT_EQ(r.ReadByte(), 0) << "colour " << c;
  EXPECT_EQ(r.ReadByte(), 9);         // color3Priest
  EXPECT_EQ(r.ReadString(), "Ann");
  EXPECT_EQ(r.ReadByte(), 0);         // grade
  EXPECT_EQ(r.ReadByte(), 0);         // adminLevel
  EXPECT_EQ(r.ReadByte(), 0);         // vip
  EXPECT_EQ(r.ReadByte(), 3);         // currentClass
  EXPECT_FALSE(r.ReadBool());         // writing
  EXPECT_EQ(r.ReadUInt(), 4242u);     // id
  EXPECT_EQ(r.ReadByte(), 1);         // pvpLvl
  EXPECT_EQ(r.ReadDouble(), -1.0);    // reflect
  EXPECT_EQ(r.ReadInt(), 33);         // flagArea
  EXPECT_EQ(r.ReadUInt(), 0u);        // tradeRequestFrom
  EXPECT_EQ(r.ReadByte(), 1);         // tradeStatus
  EXPECT_EQ(r.ReadLong(), 0);         // tradeOfferGold
  EXPECT_EQ(r.ReadLong(), 0);         // tradeOfferGem
  EXPECT_EQ(r.ReadLong(), -5);        // coins
  EXPECT_EQ(r.ReadString(), "Owls");
  EXPECT_EQ(r.ReadUInt(), 0u);        // guildRank
  // The party is written as its id, a member count of 2, the two member ids and two booleans.
  EXPECT_EQ(r.ReadInt(), 8);          // party
  EXPECT_EQ(r.ReadInt(), 2);
  EXPECT_EQ(r.ReadUInt(), 4242u);
  EXPECT_EQ(r.ReadUInt(), 7u);
  EXPECT_FALSE(r.ReadBool());
  EXPECT_FALSE(r.ReadBool());
  EXPECT_EQ(r.ReadDouble(), 12.5);    // nextRiskyActionTime
  EXPECT_EQ(r.ReadUInt(), 0u);        // nextTarget
  EXPECT_EQ(r.ReadString(), "Wanderer");  // title
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(PlayerReplication, AGoldChangeCarriesTheEntityMaskThenTheSamePlayerMaskAndNothingMore) {
  SoloPlayer solo;
  Player& p = solo.player();
  p.ClearAllDirtyBits(0.0);
  p.setGold(500);
  NetworkWriter w;
  p.OnSerialize(w, false);
  NetworkReader r(w.data());
  EXPECT_EQ(r.ReadULong(), 0u);  // no collection changed
  const std::uint64_t mask = r.ReadULong();
  // Gold is bit 10, so the mask is 1024. The mask comes again after the value because the player's
  // own part follows the entity's and opens with it, although none of the player's own fields
  // changed.
  EXPECT_EQ(mask, std::uint64_t{1} << 10);
  EXPECT_EQ(r.ReadLong(), 500);
  EXPECT_EQ(r.ReadULong(), mask);
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(PlayerReplication, TheOwnerStateHoldsSevenCollectionsThenItsFieldsInOrder) {
  SoloPlayer solo;
  PlayerSyncToOwner& o = solo.owner();
  EXPECT_EQ(o.syncMode, SyncMode::Owner);
  // Two fields get values that stand out among the defaults, so 321 and 9 must turn up at their
  // own positions.
  o.stamina.set(321);
  o.goldBank.set(9);
  NetworkWriter w;
  o.OnSerialize(w, true);
  NetworkReader r(w.data());
  ExpectEmptyCollections(r, 7);
  EXPECT_EQ(r.ReadInt(), 10);       // inventoryBankSize
  EXPECT_EQ(r.ReadDouble(), 0.0);   // timerRespawn
  EXPECT_EQ(r.ReadString(), "");    // partyInviteFromName
  EXPECT_EQ(r.ReadString(), "");    // partyTradeFromName
  EXPECT_EQ(r.ReadLong(), 0);       // looseXp
  EXPECT_EQ(r.ReadByte(), 0);       // pvpState
  EXPECT_EQ(r.ReadDouble(), 0.0);   // lastPvpHitAttack
  EXPECT_EQ(r.ReadByte(), 0);       // respawnStack
  EXPECT_EQ(r.ReadInt(), 0);        // dailycoins
  EXPECT_EQ(r.ReadInt(), 321);      // stamina
  EXPECT_EQ(r.ReadString(), "");    // craftItem
  EXPECT_EQ(r.ReadByte(), 0);       // craftRarity
  EXPECT_EQ(r.ReadUInt(), 0u);      // craftLevel
  EXPECT_EQ(r.ReadInt(), 0);        // craftData0
  EXPECT_EQ(r.ReadDouble(), 0.0);   // craftTimer
  EXPECT_EQ(r.ReadDouble(), 0.0);   // VIPTimer
  EXPECT_EQ(r.ReadLong(), 9);       // goldBank
  EXPECT_EQ(r.ReadString(), "");    // guildInviteFrom
  EXPECT_EQ(r.ReadString(), "");    // guildInviteFromName
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(PlayerReplication, AnUnchangedColourRunsNoHookAndAChangedOneRedrawsOnceSetUp) {
  SoloPlayer server;
  Player& source = server.player();
  SoloPlayer client(false);
  Player& copy = client.player();
  testing::FakePresentation look;
  copy.presentation = &look;
  // Redraw hooks do nothing until this flag is set. Without it the zero count after the first
  // transfer would prove nothing.
  copy.playerLoadedClientSide = true;
  // Moves one state from source to copy. Clearing the dirty bits after writing limits the next
  // delta to the fields set since, and the emptied reader shows that writer and reader agree on
  // the layout.
  auto transfer = [&](bool initial) {
    NetworkWriter w;
    source.OnSerialize(w, initial);
    source.ClearAllDirtyBits(0.0);
    NetworkReader r(w.data());
    copy.OnDeserialize(r, initial);
    EXPECT_EQ(r.remaining(), 0u);
  };
  transfer(true);
  EXPECT_EQ(look.colors, 0) << "defaults arrive unchanged";
  source.color2Mage.set(4);
  transfer(false);
  EXPECT_EQ(look.colors, 1);
  EXPECT_EQ(copy.color2Mage.get(), 4);
  source.flagArea.set(static_cast<std::int32_t>(eZoneType::Village));
  transfer(false);
  EXPECT_TRUE(copy.inVillageArea()) << "the zone hook fills the predicates' copy";
}

}  // namespace
}  // namespace tessera
