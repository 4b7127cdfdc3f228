// What the outfit windows offer for each piece, from the shipped catalogue and the replicated
// player: worn, owned, on sale or only to be learned, per class, and the pages of ten.
#include "ui/OutfitPieces.hpp"

#include <gtest/gtest.h>

#include "PlayerFixture.hpp"
#include "data/ScriptableItem.hpp"
#include "data/VisualEquipmentItem.hpp"
#include "player/ColorPalettes.hpp"

namespace tessera {
namespace {

using testing::SoloPlayer;
using Action = OutfitPieces::Action;

const VisualEquipmentItem& piece(const char* name) {
  // The cast gives null both for an unknown name and for an item of another kind, so one check
  // covers both. The reference leads to the catalogue's own entry, which lets tests compare
  // addresses.
  const auto* p = dynamic_cast<const VisualEquipmentItem*>(ScriptableItem::Find(std::string_view(name)));
  EXPECT_NE(p, nullptr) << name;
  return *p;
}

// Adds to the worn list only. Learned pieces are kept apart in the owner's bankVisuals.
void wear(Player& p, const char* name) { p.visualEquipment.Add(ItemVisual{Item(piece(name))}); }

TEST(OutfitPieces, EachPieceOffersWhatItsOwnershipAndPriceAllow) {
  SoloPlayer solo;
  Player& p = solo.player();
  wear(p, "HeadBody1");
  wear(p, "Warrior1");
  wear(p, "HatStraw");
  wear(p, "MaceVisual2");
  // Learned but not worn, so this sword look should be offered for putting on and must not count
  // as the worn weapon.
  solo.owner().bankVisuals.Add("SwordVisual1");
  struct Case {
    const char* name;
    // The class being asked about is an argument and need not be the player's current one:
    // MaceVisual2 appears twice below and gets a different answer for class 3 than for class 0.
    int cls;
    Action action;
  } cases[] = {
      {"HeadBody1", 0, Action::Worn},       // a body is changed, never taken off
      {"Warrior1", 0, Action::Worn},
      {"HeadBody2", 0, Action::Equip},      // every character owns both bodies
      {"Warrior2", 0, Action::Equip},
      {"WarriorRobe", 0, Action::Buy},      // on sale for gems
      {"HatStraw", 0, Action::TakeOff},     // a hat comes off again
      {"HatCrown", 2, Action::Buy},
      {"SwordVisual1", 0, Action::Equip},   // learned, though not sold
      {"BowVisual1", 1, Action::NotSold},   // priced 0 and not learned: nothing to press
      {"BowVisual2", 1, Action::Buy},
      {"MaceVisual2", 3, Action::TakeOff},  // the Priest's weapon look is a weapon too
      {"MaceVisual2", 0, Action::Buy},      // worn for the Priest only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutfitPieces::ActionFor(p, piece(c.name), c.cls), c.action) << c.name << " for class " << c.cls;
  }
  EXPECT_EQ(OutfitPieces::WornWeapon(p, 3), &piece("MaceVisual2"));
  // Class 0 has learned a sword look but wears none, and the mace worn for class 3 must not stand
  // in for it.
  EXPECT_EQ(OutfitPieces::WornWeapon(p, 0), nullptr);

  EXPECT_FALSE(OutfitPieces::Affordable(p, piece("HatStraw")));
  p.coins.set(10);
  // Affordable compares the price with the coins and does not care that the straw hat is already
  // worn. With 10 coins that hat is within reach and the crown is not.
  EXPECT_TRUE(OutfitPieces::Affordable(p, piece("HatStraw")));
  EXPECT_FALSE(OutfitPieces::Affordable(p, piece("HatCrown")));
  p.coins.set(1000);
  // Coins are plentiful here, so only the rule about price 0 can make this false. A plain
  // comparison of price and coins would let it through.
  EXPECT_FALSE(OutfitPieces::Affordable(p, piece("BowVisual1"))) << "a piece priced 0 is never sold";
}

TEST(OutfitPieces, ListsAreTheClassesOwnAndKeepLearnedPiecesThatAreNotSold) {
  SoloPlayer solo;
  Player& p = solo.player();
  auto names = [](const std::vector<const VisualEquipmentItem*>& list) {
    std::vector<std::string> out;
    for (const VisualEquipmentItem* v : list) out.push_back(v->name());
    return out;
  };
  // SwordVisual1 is left out until it is learned. The same call after bankVisuals has it returns
  // both swords.
  EXPECT_EQ(names(OutfitPieces::Weapons(p, 0)), std::vector<std::string>{"SwordVisual2"});
  EXPECT_EQ(names(OutfitPieces::Weapons(p, 3)), std::vector<std::string>{"MaceVisual2"});
  solo.owner().bankVisuals.Add("SwordVisual1");
  EXPECT_EQ(names(OutfitPieces::Weapons(p, 0)), (std::vector<std::string>{"SwordVisual1", "SwordVisual2"}));
  const std::vector<std::string> armour = names(OutfitPieces::ForCategory(p, "Armor", 1));
  EXPECT_EQ(armour, (std::vector<std::string>{"Hunter1", "Hunter2", "HunterRobe"})) << "the Hunter's outfits only";
  for (const std::string& hat : names(OutfitPieces::ForCategory(p, "Hat", 2))) {
    // Searching backwards from position 0 can only match at the start, so this tests that the name
    // begins with Hat.
    EXPECT_EQ(hat.rfind("Hat", 0), 0u) << "the marks of player-killers are not for sale: " << hat;
  }
}

TEST(OutfitPieces, PagesOfTen) {
  struct Case {
    // An empty list still has one page, and a started ten counts as a full page: 10 pieces need
    // one, 11 need two.
    int count, pages;
  } cases[] = {{0, 1}, {1, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}};
  for (const Case& c : cases) EXPECT_EQ(OutfitPieces::Pages(c.count), c.pages) << c.count;
  // Pages count from 0 and the second argument is the number of pieces, not of pages: 21 pieces
  // have pages 0 to 2, and 5 pieces have only page 0.
  EXPECT_EQ(OutfitPieces::ClampPage(-1, 21), 0);
  EXPECT_EQ(OutfitPieces::ClampPage(3, 21), 2) << "the third page is the last";
  EXPECT_EQ(OutfitPieces::ClampPage(1, 5), 0);
}

TEST(OutfitPieces, TheSlidersChooseEveryColourOfAPaletteAndOnlyThose) {
  for (auto palette : {ColorPalettes::paletteColor1(), ColorPalettes::paletteColor2(), ColorPalettes::paletteColorSkin()}) {
    const auto n = static_cast<int>(palette.size());
    EXPECT_EQ(ColorPalettes::IndexForSlider(palette, 0), 0);
    EXPECT_EQ(ColorPalettes::IndexForSlider(palette, ColorPalettes::kSliderMax), n - 1);
    // Positions outside the slider's range are held at its ends, so the index can be used on the
    // palette directly.
    EXPECT_EQ(ColorPalettes::IndexForSlider(palette, -40), 0);
    EXPECT_EQ(ColorPalettes::IndexForSlider(palette, 100000), n - 1) << "never past the palette";
    for (int i = 0; i < n; ++i) {
      const std::int32_t at = ColorPalettes::SliderForIndex(palette, static_cast<std::uint8_t>(i));
      // The round trip must return every index unchanged. A rounding error of one step in either
      // direction would make some colour impossible to choose or shift a saved one.
      EXPECT_EQ(ColorPalettes::IndexForSlider(palette, at), i) << "palette of " << n << ", colour " << i;
    }
    // An index past the end of the palette gets the position of the first colour.
    EXPECT_EQ(ColorPalettes::SliderForIndex(palette, 200), ColorPalettes::SliderForIndex(palette, 0));
  }
}

}  // namespace
}  // namespace tessera
