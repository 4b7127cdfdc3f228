// The numbers the market windows work out on the client: prices kept in bounds whatever is
// pressed or typed, pages of listings and deliveries, the money split, the listings' order.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/ScriptableItem.hpp"
#include "economy/MarketCalls.hpp"
#include "ui/MarketText.hpp"
#include "ui/UIAuctionHouseBuy.hpp"
#include "ui/UIAuctionHouseSell.hpp"
#include "ui/UIBank.hpp"
#include "ui/UIDelivery.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/Text.hpp"
#include "world/MerchantPlace.hpp"

namespace tessera {
namespace {

using Edit = UIAuctionHouseSell::Edit;

// The item must exist in the item data, because the result of Find is dereferenced unchecked. The
// price is the same for all listings, so only the id and the item tell them apart.
ItemAuctionHouse Listing(std::uint32_t id, const char* item) {
  ItemAuctionHouse l;
  l.id = id;
  l.itemSlot = ItemSlot(Item(*ScriptableItem::Find(std::string_view(item))), 1);
  l.price = 10;
  return l;
}

TEST(MarketRules, TheAskingPriceStaysWithinItsBoundsWhateverIsPressed) {
  struct Case {
    const char* name;
    // Prices are counted in bronze: 100 make a silver and 10000 a gold. A minus button does
    // nothing when the price is below its own coin, and every result stays between 10 and
    // 500000000. So 10000 less a gold would be 0 and becomes 10, and 499995000 plus a gold would
    // be 500005000 and becomes the ceiling.
    std::int64_t price;
    Edit edit;
    std::int64_t expected;
  } cases[] = {
      {"gold - at 9999 does nothing", 9999, Edit::GoldMinus, 9999},
      {"gold - at 10000 goes to the floor", 10000, Edit::GoldMinus, 10},
      {"gold + at the ceiling stays", 500000000, Edit::GoldPlus, 500000000},
      {"gold + below the ceiling is capped", 499995000, Edit::GoldPlus, 500000000},
      {"silver - at 99 does nothing", 99, Edit::SilverMinus, 99},
      {"silver - at 150", 150, Edit::SilverMinus, 50},
      {"silver + adds 100", 10, Edit::SilverPlus, 110},
      {"bronze - at 10 stays 10", 10, Edit::BronzeMinus, 10},
      {"bronze + adds 1", 10, Edit::BronzePlus, 11},
  };
  for (const Case& c : cases) EXPECT_EQ(UIAuctionHouseSell::Apply(c.price, c.edit), c.expected) << c.name;
}

TEST(MarketRules, TheTypedGoldMakesThePriceWithSilverAndBronze) {
  // 12 gold, 34 silver and 56 bronze are 120000 + 3400 + 56.
  EXPECT_EQ(UIAuctionHouseSell::FromParts("12", "34", "56"), 123456);
  EXPECT_EQ(UIAuctionHouseSell::FromParts("abc", "0", "5"), 10) << "not a number counts as 0, then the floor";
  EXPECT_EQ(UIAuctionHouseSell::FromParts("99999999999999999999", "0", "0"), 500000000) << "no overflow";
  // Negative gold counts as 0 by itself. Were it added in, the sum would be far below zero and the
  // floor would give 10, not 20.
  EXPECT_EQ(UIAuctionHouseSell::FromParts("-5", "0", "20"), 20);
}

TEST(MarketRules, MoneyIsShownInGoldSilverAndBronze) {
  // 1234567 holds 123 times 10000. The 4567 left over are 45 silver and 67 bronze.
  const MarketText::Coins c = MarketText::Split(1234567);
  EXPECT_EQ(c.gold, 123);
  EXPECT_EQ(c.silver, 45);
  EXPECT_EQ(c.bronze, 67);
  // Five billion does not fit in 32 bits, so a narrower type on the way would show here.
  EXPECT_EQ(MarketText::Money(5000000000LL), "500000g 0s 0b") << "64-bit amounts whole";
}

TEST(MarketRules, PagesOfListingsDeliveriesAndTheBank) {
  struct Case {
    const char* name;
    // Pages count from 1 here, so the last page is also the number of pages, and 0 means there is
    // none. The division rounds up: 26 deliveries at 25 a page need 2, while 25 need just 1.
    int (*lastPage)(int);
    int count;
    int pages;
  } cases[] = {
      {"25 listings make 3 pages of 10", &UIAuctionHouseBuy::LastPage, 25, 3},
      {"no listing, no page", &UIAuctionHouseBuy::LastPage, 0, 0},
      {"26 deliveries make 2 pages of 25", &UIDelivery::LastPage, 26, 2},
      {"25 deliveries make 1 page", &UIDelivery::LastPage, 25, 1},
      {"a bank of 10 is 1 page of 40", &UIBank::LastPage, 10, 1},
      {"a bank of 41 is 2 pages", &UIBank::LastPage, 41, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lastPage(c.count), c.pages) << c.name;
}

TEST(MarketRules, FiltersKeepTheirKindAndTheMountFilterKeepsThePreviousList) {
  std::vector<ItemAuctionHouse> all = {Listing(1, "Sword1"), Listing(2, "Potion1"), Listing(3, "Bow1")};
  // The last argument is the list shown before. This filter does not need it, so an empty one will
  // do.
  std::vector<ItemAuctionHouse> equipment = UIAuctionHouseBuy::Apply(all, UIAuctionHouseBuy::Equipment, {});
  ASSERT_EQ(equipment.size(), 2u);
  std::vector<ItemAuctionHouse> other = UIAuctionHouseBuy::Apply(all, UIAuctionHouseBuy::Other, equipment);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].id, 2u);
  // The mount filter hands back the list it was given, here the single potion, and picks nothing
  // from all three listings.
  EXPECT_EQ(UIAuctionHouseBuy::Apply(all, UIAuctionHouseBuy::Mount, other), other);
}

TEST(MarketRules, TwoBatchesEndAsOneListSortedByItemName) {
  std::vector<ItemAuctionHouse> list;
  MarketCalls::AppendListings(list, {Listing(1, "Sword1"), Listing(2, "Bow1")});
  // Potion1 has to move in among the items of the first batch, so the list is put in order across
  // batches and not just extended. The two Bow1 listings, 2 and 4, come from different batches and
  // must keep that order.
  MarketCalls::AppendListings(list, {Listing(3, "Potion1"), Listing(4, "Bow1")});
  std::vector<std::uint32_t> ids;
  for (const ItemAuctionHouse& l : list) ids.push_back(l.id);
  ASSERT_EQ(ids.size(), 4u);
  const auto bow = std::find(ids.begin(), ids.end(), 2u);
  // If 2 were the last id, the next check would read past the end.
  ASSERT_NE(bow + 1, ids.end());
  EXPECT_EQ(*(bow + 1), 4u) << "equal names side by side, in their order of arrival";
  for (std::size_t i = 1; i < list.size(); ++i) {
    // The order goes by the item's display name, which the listing does not hold itself, so it is
    // looked up by hash.
    EXPECT_LE(ScriptableItem::Find(list[i - 1].itemSlot.item.hash)->itemName,
              ScriptableItem::Find(list[i].itemSlot.item.hash)->itemName);
  }
}

TEST(MarketRules, TheTimeLeftShowsTheHoursPartOnly) {
  // 30 hours are a day and 6 hours, and the day is not shown.
  EXPECT_EQ(UIAuctionHouseBuy::TimeLeft(1000 + 30 * 3600, 1000.0), "06:00");
  // The 125 seconds past the hour are 2 minutes and 5 seconds, and the seconds are dropped.
  EXPECT_EQ(UIAuctionHouseBuy::TimeLeft(1000 + 3600 + 125, 1000.0), "01:02");
  EXPECT_EQ(UIAuctionHouseBuy::TimeLeft(1000, 1000.0 + 120), "00:02") << "no sign once it is past";
}

TEST(MarketRules, AStallPlaceRentsAtTwoGemsAnHourAndShowsTheHoursOfADayLeft) {
  EXPECT_EQ(MerchantPlace::Rent(5), 10);
  // At two gems an hour, 144 means that kMaxHours is 72.
  EXPECT_EQ(MerchantPlace::Rent(MerchantPlace::kMaxHours), 144);
  EXPECT_EQ(MerchantPlace::TimeLeft(30 * 3600.0), "06:00:00") << "the hours part only";
  EXPECT_EQ(MerchantPlace::TimeLeft(3600 + 62.0), "01:01:02");
  EXPECT_EQ(MerchantPlace::TimeLeft(-65.0), "00:01:05") << "no sign once it is past";
}

TEST(MarketRules, AStallPlaceShowsItsFirstGoodsOnItsCounter) {
  Game game(GameOptions{.name = "place"});
  Game::Scope scope(game);
  game.setClientActive(true);
  // The template has to be registered before Instantiate can find it by name.
  ASSERT_TRUE(MerchantPlace::RegisterTemplate(game.scene()));
  GameObject* o = game.scene().Instantiate(MerchantPlace::kTemplate);
  ASSERT_NE(o, nullptr);
  MerchantPlace& place = *o->GetComponent<MerchantPlace>();
  ASSERT_EQ(place.goods.size(), MerchantPlace::kGoodsShown);
  // No frame is run in this test, so Refresh is called by hand after each change.
  place.Refresh();
  EXPECT_EQ(place.placeSprite->sprite, place.emptySprite) << "no goods: the bare counter";
  for (const auto& g : place.goods) EXPECT_TRUE(g->sprite.empty());

  std::vector<ItemMerchant> six;
  for (const char* name : {"Sword1", "Potion1", "Bow1", "Wand1", "Arrow", "Potion1"}) {
    six.push_back(ItemMerchant{Item(*ScriptableItem::Find(std::string_view(name))), 1, 10, 0});
  }
  place.ShowGoods(six);
  place.Refresh();
  EXPECT_EQ(place.placeSprite->sprite, place.busySprite);
  // The loop runs over the places and uses the same index for the goods, so the list above must
  // hold at least kGoodsShown entries.
  for (std::size_t i = 0; i < place.goods.size(); ++i) {
    EXPECT_EQ(place.goods[i]->sprite, ScriptableItem::Find(six[i].item.hash)->image) << "more goods than places: the first ones";
  }
  place.namePlayer.set("Ann");
  place.Refresh();
  EXPECT_EQ(place.nameText->text, "Ann");
}

}  // namespace
}  // namespace tessera
