/*
 * Pins the wire format of the game's records: tests compare written bytes with literal byte lists,
 * check encoded sizes, and read values back for equality. The fixture registers the serializers
 * before each test, and its helpers write and read by type. Numbers are little-endian and packed
 * without padding, a string carries a 2-byte length and an array a 4-byte count in front.
 * Truncated input has to end in NetworkError. A change of field order or width shows up here as a
 * different byte list or size.
 */
#include "net/GameSerializers.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "data/DamageType.hpp"
#include "economy/TradeStatus.hpp"
#include "social/ChatType.hpp"

namespace tessera {
namespace {

using Bytes = std::vector<std::uint8_t>;

class GameSerializersTest : public ::testing::Test {
 protected:
  // Registration comes first because the helpers pass no serializer, only the type. It runs again
  // for each test, so repeated calls in one process have to work.
  void SetUp() override { GameSerializers::Register(); }

  template <class T>
  static Bytes Bytes_(const T& v) {
    NetworkWriter w;
    w.Write(v);
    return w.ToVector();
  }
  // Writes by type, reads back by type and checks every byte was consumed.
  template <class T>
  static T RoundTrip(const T& v, std::size_t expectedSize = 0) {
    NetworkWriter w;
    w.Write(v);
    // Zero means the caller states no size; no record here encodes to zero bytes.
    if (expectedSize != 0) {
      EXPECT_EQ(w.position(), expectedSize);
    }
    NetworkReader r(w.data());
    T back = r.Read<T>();
    // Leftover bytes mean that writer and reader disagree on the layout, even if the value looks
    // right.
    EXPECT_EQ(r.remaining(), 0u);
    return back;
  }
  static Item SampleItem() {
    Item item;
    item.hash = -123456;
    item.linked = 1;
    item.level = 0x80000005u;  // above 2^31: unsigned on the wire
    item.classAttribution = 3;
    item.rarety = 4;
    item.sellPrice = -99;
    return item;
  }
};

// Compares one field at a time, so a failure names the field that differs.
void ExpectSameItem(const Item& a, const Item& b) {
  EXPECT_EQ(a.hash, b.hash);
  EXPECT_EQ(a.linked, b.linked);
  EXPECT_EQ(a.level, b.level);
  EXPECT_EQ(a.classAttribution, b.classAttribution);
  EXPECT_EQ(a.rarety, b.rarety);
  EXPECT_EQ(a.sellPrice, b.sellPrice);
}

TEST_F(GameSerializersTest, ItemIsNineteenBytesInFieldOrder) {
  // -123456 is 0xFFFE1DC0 in two's complement, so its low byte C0 goes first; -99 in eight bytes
  // is 9D and seven FF. The widths add up to 4 + 1 + 4 + 1 + 1 + 8 = 19.
  EXPECT_EQ(Bytes_(SampleItem()), (Bytes{0xC0, 0x1D, 0xFE, 0xFF,  // hash
                                         0x01,                    // linked
                                         0x05, 0x00, 0x00, 0x80,  // level
                                         0x03, 0x04,              // class, rarety
                                         0x9D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));  // sellPrice
  ExpectSameItem(RoundTrip(SampleItem(), 19), SampleItem());
  ItemSlot slot{SampleItem(), 250};
  ItemSlot slotBack = RoundTrip(slot, 23);
  ExpectSameItem(slotBack.item, slot.item);
  EXPECT_EQ(slotBack.amount, 250);
  // The ItemVisual wrapper adds no bytes of its own.
  ExpectSameItem(RoundTrip(ItemVisual{SampleItem()}, 19).item, SampleItem());
}

TEST_F(GameSerializersTest, EveryRecordReadsBackAsWritten) {
  ItemMerchant merchant{SampleItem(), 3, 1000000, -5};
  ItemMerchant merchantBack = RoundTrip(merchant, 19 + 4 + 8 + 8);
  EXPECT_EQ(merchantBack, merchant);
  ExpectSameItem(merchantBack.item, merchant.item);

  // Gold beyond 32 bits (stall proceeds) and the entry's id come back whole.
  ItemDelivery delivery{{SampleItem(), 2}, 5000000000LL, 12, 0x123456789LL};
  // 2 to the 32nd is 4294967296, so a 4-byte field would bring 5000000000 back as 705032704.
  EXPECT_EQ(RoundTrip(delivery, 23 + 8 + 8 + 8), delivery);
  ItemAuctionHouse listing{9, {SampleItem(), 1}, 4000000000u, "seller", 12345};
  // The string costs its 2-byte length plus six characters. 4000000000 lies above 2 to the 31st,
  // so a signed reading would turn it negative.
  EXPECT_EQ(RoundTrip(listing, 4 + 23 + 4 + 2 + 6 + 4), listing);
  EXPECT_EQ(RoundTrip(ItemTrade{5, 10}, 8), (ItemTrade{5, 10}));
  EXPECT_EQ(RoundTrip(Skill{-7, 123.25}, 12), (Skill{-7, 123.25}));
  EXPECT_EQ(RoundTrip(Experience{4000000000u, -3}, 12), (Experience{4000000000u, -3}));
  EXPECT_EQ(RoundTrip(Friend{7, true, "b\xC3\xB8", 12, false}), (Friend{7, true, "b\xC3\xB8", 12, false}));
  EXPECT_EQ(RoundTrip(ShopAttribute{"gems_100", 100, 10}), (ShopAttribute{"gems_100", 100, 10}));
  EXPECT_EQ(RoundTrip(ScoreLeaderBoard{99, "top"}, 4 + 2 + 3), (ScoreLeaderBoard{99, "top"}));
}

TEST_F(GameSerializersTest, BuffWithoutEndKeepsTheExactBitPattern) {
  Buff buff{11, 2, -1.0, 42};
  // -1.0 as a double is 0xBFF0000000000000, so its little-endian form is six zero bytes, then F0
  // and BF.
  EXPECT_EQ(Bytes_(buff), (Bytes{11, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0xBF, 42, 0, 0, 0}));
  Buff back = RoundTrip(buff);
  EXPECT_EQ(back, buff);
  // Equality on doubles accepts different bit patterns, such as 0.0 and -0.0, so the raw bytes are
  // compared too.
  EXPECT_EQ(std::memcmp(&back.buffTimeEnd, &buff.buffTimeEnd, sizeof(double)), 0);
}

TEST_F(GameSerializersTest, PartyKeepsANullMemberArrayApartFromAnEmptyOne) {
  Party none{3, std::nullopt, true, false};
  Party empty{3, std::vector<std::uint32_t>{}, false, true};
  Party full{3, std::vector<std::uint32_t>{10, 11}, true, true};
  // A null array is written as the count -1, four FF bytes, and an empty one as the count 0. No
  // elements follow in either case, so the two flags come next.
  EXPECT_EQ(Bytes_(none), (Bytes{3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0}));
  EXPECT_EQ(Bytes_(empty), (Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(RoundTrip(none), none);
  EXPECT_FALSE(RoundTrip(none).members.has_value());
  EXPECT_EQ(RoundTrip(empty), empty);
  EXPECT_TRUE(RoundTrip(empty).members.has_value());
  EXPECT_EQ(RoundTrip(full), full);
}

TEST_F(GameSerializersTest, ArraysOfRecordsAndEnumerationsUseTheirWireForms) {
  std::vector<ShopAttribute> shop{{"a", 1, 0}, {"b", 2, 1}};
  EXPECT_EQ(RoundTrip(shop), shop);
  EXPECT_EQ(Bytes_(std::vector<ScoreLeaderBoard>{}), (Bytes{0, 0, 0, 0}));
  std::vector<ItemAuctionHouse> listings{{1, {SampleItem(), 1}, 5, "x", 6}};
  EXPECT_EQ(RoundTrip(listings), listings);
  // The width depends on the enumeration: DamageType and TradeStatus take one byte, ChatType a
  // 4-byte integer.
  EXPECT_EQ(Bytes_(DamageType::HealCrit), Bytes{4});
  EXPECT_EQ(Bytes_(TradeStatus::Accepted), Bytes{2});
  EXPECT_EQ(Bytes_(ChatType::partyChanel), (Bytes{4, 0, 0, 0}));
}

TEST_F(GameSerializersTest, ArrayOfFixedSizeRecordsIsTheRecordsBackToBack) {
  std::vector<ItemSlot> slots;
  for (int i = 0; i < 40; ++i) slots.push_back({SampleItem(), i});
  NetworkWriter oneByOne;
  oneByOne.WriteInt(40);
  for (const ItemSlot& s : slots) oneByOne.Write(s);
  // The array has to equal its count followed by forty single records of 23 bytes, 4 + 920 = 924
  // bytes in all.
  EXPECT_EQ(Bytes_(slots), oneByOne.ToVector());

  Bytes bytes = Bytes_(slots);
  std::vector<ItemSlot> into(100, ItemSlot{SampleItem(), 9});  // stale contents are replaced
  NetworkReader r(bytes);
  r.ReadArrayInto(into);
  EXPECT_EQ(into, slots);
  EXPECT_EQ(r.remaining(), 0u);
  // The cuts fall inside the count, right after it, one byte before the end of the first record (4
  // + 23 - 1 = 26) and one byte before the end of the array.
  for (std::size_t cut : {std::size_t{3}, std::size_t{4}, std::size_t{26}, bytes.size() - 1}) {
    NetworkReader shortReader(std::span(bytes.data(), cut));
    EXPECT_THROW(shortReader.Read<std::vector<ItemSlot>>(), NetworkError) << "cut at " << cut;
  }
}

TEST_F(GameSerializersTest, RecordCutShortFailsCleanly) {
  // The record takes 4 + 23 + 4 + 2 + 5 + 4 = 42 bytes, so the loop tries the lengths 0 to 41 and
  // cuts inside the numbers, the nested item and the string.
  Bytes bytes = Bytes_(ItemAuctionHouse{1, {SampleItem(), 1}, 5, "owner", 6});
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    NetworkReader r(std::span(bytes.data(), cut));
    EXPECT_THROW(r.Read<ItemAuctionHouse>(), NetworkError) << "cut at " << cut;
  }
}

}  // namespace
}  // namespace tessera
