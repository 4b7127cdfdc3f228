/*
 * Checks how a folder of JSON files becomes a catalogue of item templates: loading order, choice
 * of class, duplicate names, reports on bad fields and replacing entries by name. It also covers
 * the lookup from an Item's hash to its template and the capping of box chances. The fixture tests
 * write files first, point the catalogue at them with Load, and then read through dict, Find or
 * all. The catalogue is reached through a static accessor and outlives a test, so the folder is
 * put back afterwards. Log checks read the Game that the fixture owns.
 */
#include <gtest/gtest.h>

#include "TempContent.hpp"
#include "data/BoxItem.hpp"
#include "data/Item.hpp"
#include "data/PotionItem.hpp"
#include "data/ScriptableItem.hpp"
#include "data/WeaponItem.hpp"
#include "engine/Game.hpp"

namespace tessera {
namespace {

using testing::TempContent;

// Member order matters: scope takes game by reference, so game must be built before it and
// destroyed after it. TearDown runs while all three members still exist.
class ItemCatalogue : public ::testing::Test {
 protected:
  // An empty path selects the default content folder, so the next test doesn't read from this
  // test's temporary one.
  void TearDown() override { ScriptableItem::catalogue().UseFolder({}); }
  void Load() { ScriptableItem::catalogue().UseFolder(content.folder()); }

  TempContent content;
  Game game{GameOptions{"catalogue-test"}};
  Game::Scope scope{game};
};

// Ring occurs three times: by name in a.json, and twice through the file name, because the two
// Ring.json files give no name. Three entries still make one log line, and Potion1, which occurs
// once, isn't reported.
TEST_F(ItemCatalogue, DuplicateNamesLogOneLinePerNameAndLeaveItUnbuilt) {
  content.Write("a.json", R"([{"name": "Ring", "kind": "EquipmentItem"}, {"name": "Potion1", "kind": "PotionItem"}])");
  content.Write("Warrior/Ring.json", R"({"kind": "EquipmentItem"})");
  content.Write("Archer/Ring.json", R"({"kind": "EquipmentItem"})");
  Load();
  // One duplicate holds back the whole catalogue, so even Potion1 is absent. This access comes
  // before the checks on built() and the log so that a build has been attempted by then.
  EXPECT_TRUE(ScriptableItem::dict().empty());
  EXPECT_FALSE(ScriptableItem::catalogue().built());
  EXPECT_EQ(game.log().count("Resources folder contains multiple ScriptableItems with the name Ring. If you are "
                             "using subfolders like 'Warrior/Ring' and 'Archer/Ring', then rename them to "
                             "'Warrior/(Warrior)Ring' and 'Archer/(Archer)Ring' instead."),
            1u);
  EXPECT_FALSE(game.log().contains("name Potion1"));

  // The next access tries again and succeeds once the content is mended.
  content.Write("Warrior/Ring.json", R"({"name": "(Warrior)Ring", "kind": "EquipmentItem"})");
  content.Write("Archer/Ring.json", R"({"name": "(Archer)Ring", "kind": "EquipmentItem"})");
  // Load isn't called again: an unbuilt catalogue reads the folder anew on access. The four names
  // are now Ring, Potion1, (Warrior)Ring and (Archer)Ring.
  EXPECT_EQ(ScriptableItem::dict().size(), 4u);
  EXPECT_NE(ScriptableItem::Find("(Archer)Ring"), nullptr);
}

// b.json is written first but a.json is loaded first, which gives M, then Z and A in the order of
// their array. The result follows neither the time of writing nor the alphabet.
TEST_F(ItemCatalogue, KeepsLoadingOrderAndPicksTheClassByKind) {
  content.Write("b.json", R"([{"name": "Z", "kind": "PotionItem"}, {"name": "A", "kind": "WeaponItem"}])");
  content.Write("a.json", R"({"name": "M", "kind": "BoxItem"})");
  Load();
  std::vector<std::string> names;
  for (const ScriptableItem* t : ScriptableItem::catalogue().all()) names.push_back(t->name());
  EXPECT_EQ(names, (std::vector<std::string>{"M", "Z", "A"}));
  EXPECT_NE(dynamic_cast<const PotionItem*>(ScriptableItem::Find("Z")), nullptr);
  EXPECT_NE(dynamic_cast<const WeaponItem*>(ScriptableItem::Find("A")), nullptr);
  EXPECT_EQ(ScriptableItem::Find("A")->itemName, "A");  // display name defaults to the entry name
}

// The order of the reports is part of the check. Files come in name order, then bad fields entry
// by entry, and names that don't resolve come last. Bow1 refers to Potion, which stands after it
// in the file, so references can be judged only once the entries are read.
TEST_F(ItemCatalogue, MalformedEntriesAreReportedAndSkippedOrDefaulted) {
  content.Write("items.json", R"([
    {"name": "Odd", "kind": "Teapot"},
    {"name": "Bow1", "kind": "WeaponItem", "requiredAmmo": "Potion", "visual": "Nowhere", "maxStack": 0},
    {"name": "Potion", "kind": "PotionItem", "usageHealthMin": "lots", "buyPrice": 10, "sellPrice": 25},
    {"name": "Box", "kind": "BoxItem", "listItemChance": [{"item": "Potion", "chance": 1.5}]}
  ])");
  content.Write("broken.json", "{");
  Load();
  const std::vector<std::string> expected = {
      "items/broken.json: malformed JSON at byte 2",
      "items/items.json: entry 'Odd': field 'kind': unknown kind 'Teapot'",
      "items/items.json: entry 'Bow1': field 'maxStack': must be at least 1",
      "items/items.json: entry 'Potion': field 'usageHealthMin': expected an integer",
      "items/items.json: entry 'Box': field 'listItemChance[0].chance': must lie in [0, 1]",
      "items/items.json: entry 'Bow1': field 'requiredAmmo': item 'Potion' is not of kind AmmoItem",
      "items/items.json: entry 'Bow1': field 'visual': no item named 'Nowhere'",
  };
  // Only Odd is dropped, since without a known kind there is no class to build. Bow1, Potion and
  // Box stay in spite of their bad fields.
  EXPECT_EQ(ScriptableItem::dict().size(), 3u);
  EXPECT_EQ(ScriptableItem::catalogue().errors(), expected);
  for (const auto& line : expected) EXPECT_TRUE(game.log().contains(line)) << line;
  const auto& potion = dynamic_cast<const PotionItem&>(*ScriptableItem::Find("Potion"));
  EXPECT_EQ(potion.usageHealthMin, 0);
  EXPECT_EQ(potion.sellPrice, 10);  // the template's sell price never exceeds its buy price
  // The chance of 1.5 is reported and also cut to 1. The sell price of 25 above is lowered to the
  // buy price of 10 without a report.
  EXPECT_EQ(dynamic_cast<const BoxItem&>(*ScriptableItem::Find("Box")).listItemChance[0].chance, 1.0f);
}

TEST_F(ItemCatalogue, BlankNamesFallBackToTheFileNameAndAddReplacesInPlace) {
  // A name made of spaces counts as missing, so the entry is called Blank after Blank.json.
  content.Write("Blank.json", R"({"name": "  ", "kind": "AmmoItem"})");
  content.Write("c.json", R"([{"name": "C1", "kind": "AmmoItem"}, {"name": "C2", "kind": "AmmoItem"}])");
  Load();
  ASSERT_NE(ScriptableItem::Find("Blank"), nullptr);

  auto replacement = std::make_unique<PotionItem>();
  // The name must be set before Add, because it decides whether an entry is replaced or appended.
  // C1 changes from ammunition to a potion yet keeps its place before C2, while New goes to the
  // end.
  replacement->setCachedName("C1");
  ScriptableItem::catalogue().Add(std::move(replacement));
  auto added = std::make_unique<PotionItem>();
  added->setCachedName("New");
  ScriptableItem::catalogue().Add(std::move(added));
  std::vector<std::string> names;
  for (const ScriptableItem* t : ScriptableItem::catalogue().all()) names.push_back(t->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Blank", "C1", "C2", "New"}));
  EXPECT_NE(dynamic_cast<const PotionItem*>(ScriptableItem::Find("C1")), nullptr);
  EXPECT_EQ(ScriptableItem::dict().size(), 4u);
}

TEST_F(ItemCatalogue, UnknownHashFailsWithTheKeyNotFoundMessage) {
  content.Write("a.json", R"({"name": "A", "kind": "AmmoItem"})");
  Load();
  Item item;
  item.hash = 12345;
  try {
    (void)item.maxStack();
    // FAIL() returns from the test, so a call that doesn't throw can't pass unnoticed.
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "There is no ScriptableItem with hash=12345. Make sure that all ScriptableItems are in "
                           "the Resources folder so they are loaded properly.");
  }
  // Hashes are signed, so a negative one must lead to the same exception and not to some other
  // path.
  item.hash = -7;
  EXPECT_THROW((void)item.data(), std::out_of_range);
}

// Chances are granted from the front until they add up to 1. For 0.6, 0.6, 0.3 the first keeps
// 0.6, the second is cut to the remaining 0.4 and the third gets 0. A sum below 1, such as 0.3 and
// 0.2, stays as it is and isn't scaled up.
TEST(BoxChances, NormaliseInListOrder) {
  struct Case {
    std::vector<float> in, out;
  } cases[] = {
      {{0.3f, 0.2f}, {0.3f, 0.2f}},
      {{0.6f, 0.6f, 0.3f}, {0.6f, 0.4f, 0.0f}},
      {{1.0f, 0.5f}, {1.0f, 0.0f}},
      {{0.25f, 0.25f, 0.5f, 0.1f}, {0.25f, 0.25f, 0.5f, 0.0f}},
  };
  for (const auto& c : cases) {
    std::vector<ScriptableItemAndChance> list;
    for (float f : c.in) list.push_back({ItemReference{"X"}, f});
    BoxItem::NormaliseChances(list);
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_FLOAT_EQ(list[i].chance, c.out[i]) << i;
  }
}

}  // namespace
}  // namespace tessera
