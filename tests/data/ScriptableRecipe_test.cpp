/*
 * Checks recipes from loading to matching: their order, the rules by which item stacks satisfy a
 * recipe, recipes added at run time, the fixed number of ingredient places and the reports on bad
 * content. Find returns the earliest recipe in Ordered that the stacks satisfy, so loading order
 * decides between recipes with equal needs. Recipes name items, so the item folder is set before
 * the recipe folder. Added recipes are static state apart from the folder and have to be cleared
 * separately.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TempContent.hpp"
#include "data/ScriptableItem.hpp"
#include "data/ScriptableRecipe.hpp"
#include "engine/Game.hpp"
#include "engine/StableHash.hpp"

namespace tessera {
namespace {

class RecipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    items_.Write("items.json", R"([{"name": "A", "kind": "ScriptableItem", "maxStack": 99},
      {"name": "B", "kind": "ScriptableItem", "maxStack": 99}, {"name": "C", "kind": "ScriptableItem"},
      {"name": "Result", "kind": "EquipmentItem"}])");
    // This comes before the recipes because their results and ingredients are looked up by name
    // among these items.
    ScriptableItem::catalogue().UseFolder(items_.folder());
    // Two files: the one sorted first is loaded first, whatever the hash of the names.
    recipes_.Write("b.json", R"([
      {"name": "Zeta", "kind": "ScriptableRecipe", "result": "Result",
       "ingredients": [{"item": "A", "rarety": 1, "amount": 2}, {"item": "B", "amount": 1}]},
      {"name": "Empty", "kind": "ScriptableRecipe", "result": "Result", "ingredients": [{}, {"item": "A", "amount": 0}]},
      {"name": "TwoA", "kind": "ScriptableRecipe", "result": "Result",
       "ingredients": [{"item": "A", "amount": 1}, {"item": "A", "amount": 1}]}
    ])");
    // Alpha sets its own crafting time and probability, while Zeta leaves both out; the loading
    // test relies on that to see a default probability of 1.
    recipes_.Write("a.json", R"({"name": "Alpha", "kind": "ScriptableRecipe", "result": "Result",
       "ingredients": [{"item": "C", "amount": 1}], "craftingTime": 3, "probability": 0.5})");
    ScriptableRecipe::catalogue().UseFolder(recipes_.folder());
  }
  void TearDown() override {
    // Setting the folder back is not relied on to remove recipes added in code. One left behind
    // could match the stacks of a later test.
    ScriptableRecipe::ClearAdded();
    ScriptableRecipe::catalogue().UseFolder({});
    ScriptableItem::catalogue().UseFolder({});
  }
  // Builds a stack as a player would hold it. The hash of the name is what links the item to its
  // template, so the name must be spelled as in the item file.
  static ItemSlot Stack(const char* name, std::int32_t amount, std::uint8_t rarety = 0) {
    Item item;
    item.hash = GetStableHashCode(name);
    item.level = 1;
    item.rarety = rarety;
    return {item, amount};
  }
  // Dereferences the lookup directly, so it may be used only for names that the current folder
  // provides.
  const ScriptableRecipe& Recipe(const char* name) { return *ScriptableRecipe::FindByName(name); }

  Game game_;
  Game::Scope scope_{game_};
  testing::TempContent items_{"items"};
  testing::TempContent recipes_{"recipes"};
};

TEST_F(RecipeTest, LoadsInFileOrderWithSixPlaces) {
  // The message is evaluated only when the check fails, and then the list has a first element, so
  // the index is valid.
  ASSERT_TRUE(ScriptableRecipe::catalogue().errors().empty()) << ScriptableRecipe::catalogue().errors()[0];
  const auto order = ScriptableRecipe::Ordered();
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0]->name(), "Alpha");
  EXPECT_EQ(order[1]->name(), "Zeta");
  // Alpha lists one ingredient and Zeta two, yet both end up with six places; the rest are filled
  // with blank ones.
  for (const auto* r : order) EXPECT_EQ(r->ingredients.size(), 6u);
  EXPECT_FLOAT_EQ(order[0]->craftingTime, 3.0f);
  EXPECT_FLOAT_EQ(order[1]->probability, 1.0f);
}

// Each ingredient needs a stack of its own with the same item, the same rarety and at least the
// amount, and no stack may be left over. Zeta wants 2 A of rarety 1 and 1 B of rarety 0. Five A
// are enough, but adding a stack of C to an otherwise good set makes it fail.
TEST_F(RecipeTest, CanCraftWithTable) {
  const ScriptableRecipe& zeta = Recipe("Zeta");
  const struct {
    const char* name;
    std::vector<ItemSlot> stacks;
    bool expected;
  } cases[] = {
      {"exact set, larger stack", {Stack("A", 5, 1), Stack("B", 1)}, true},
      {"order does not matter", {Stack("B", 1), Stack("A", 2, 1)}, true},
      {"leftover stack", {Stack("A", 5, 1), Stack("B", 1), Stack("C", 1)}, false},
      {"too few A", {Stack("A", 1, 1), Stack("B", 1)}, false},
      {"wrong rarity", {Stack("A", 5, 0), Stack("B", 1)}, false},
      {"missing B", {Stack("A", 5, 1)}, false},
      {"nothing", {}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(zeta.CanCraftWith(c.stacks), c.expected) << c.name;
}

// A blank place and an amount of 0 both count as no ingredient. Without a special rule such a
// recipe would match an empty set of stacks. TwoA lists A twice, so one stack of 2 covers a single
// place although the total suffices, while two stacks of 1 cover both.
TEST_F(RecipeTest, EmptyRecipeNeverMatchesAndSameItemNeedsTwoStacks) {
  EXPECT_FALSE(Recipe("Empty").IngredientsNotEmpty());
  EXPECT_FALSE(Recipe("Empty").CanCraftWith({}));
  const std::vector<ItemSlot> one = {Stack("A", 2)};
  const std::vector<ItemSlot> two = {Stack("A", 1), Stack("A", 1)};
  EXPECT_FALSE(Recipe("TwoA").CanCraftWith(one));
  EXPECT_TRUE(Recipe("TwoA").CanCraftWith(two));
}

TEST_F(RecipeTest, FindMatchingStackTakesTheFirstFit) {
  const std::vector<ItemSlot> stacks = {Stack("A", 1, 1), Stack("B", 3), Stack("A", 4, 1), Stack("A", 9, 1)};
  // The result is an index into the stacks. Index 0 holds 1 A where 2 are needed, index 1 is B,
  // and index 2 with 4 A fits. Index 3 would fit too but comes later.
  EXPECT_EQ(ScriptableRecipe::FindMatchingStack(stacks, Recipe("Zeta").ingredients[0]), 2);
  EXPECT_EQ(ScriptableRecipe::FindMatchingStack(stacks, Recipe("Alpha").ingredients[0]), -1);
}

TEST_F(RecipeTest, FindUsesLoadingOrderAndAddedRecipes) {
  const std::vector<ItemSlot> c = {Stack("C", 1)};
  EXPECT_EQ(ScriptableRecipe::Find(c), ScriptableRecipe::FindByName("Alpha"));
  const std::vector<ItemSlot> b = {Stack("B", 1)};
  // Zeta uses B as well, but it also needs A, so B alone finds nothing yet.
  EXPECT_EQ(ScriptableRecipe::Find(b), nullptr);

  auto onlyB = std::make_shared<ScriptableRecipe>();
  onlyB->setCachedName("Late");
  onlyB->ingredients.push_back({ItemReference{"B"}, 0, 1});
  ScriptableRecipe::AddScriptableRecipt(onlyB);
  // The same object is returned, not a copy, so pointers can be compared. A recipe with a new name
  // goes to the end of the order.
  EXPECT_EQ(ScriptableRecipe::Find(b), onlyB.get());
  EXPECT_EQ(ScriptableRecipe::Ordered().back(), onlyB.get());

  // Replacing a loaded recipe keeps its place in the order.
  auto alpha = std::make_shared<ScriptableRecipe>(*onlyB);
  // The copy still asks for B, and its new name makes it take the place of the loaded Alpha.
  alpha->setCachedName("Alpha");
  ScriptableRecipe::AddScriptableRecipt(alpha);
  EXPECT_EQ(ScriptableRecipe::Ordered().front(), alpha.get());
  // The recipe that needed C is gone. Both alpha and onlyB now accept a single B, and alpha wins
  // because it stands first.
  EXPECT_EQ(ScriptableRecipe::Find(c), nullptr);
  EXPECT_EQ(ScriptableRecipe::Find(b), alpha.get());
}

// Eight places are cut to six and two are padded to six. Padding has no item and amount 0, so it
// adds no requirement to the recipe.
TEST_F(RecipeTest, NormalisationPadsAndCuts) {
  ScriptableRecipe r;
  r.ingredients.assign(8, ScriptableItemAndAmount{ItemReference{"A"}, 0, 1});
  r.OnValidate();
  EXPECT_EQ(r.ingredients.size(), 6u);
  r.ingredients.resize(2);
  r.OnValidate();
  ASSERT_EQ(r.ingredients.size(), 6u);
  EXPECT_TRUE(r.ingredients[5].item.empty());
  EXPECT_EQ(r.ingredients[5].amount, 0);
}

TEST_F(RecipeTest, DuplicatesAndMalformedContent) {
  recipes_.Write("c.json", R"([{"name": "Zeta", "kind": "ScriptableRecipe", "result": "Result"}])");
  ScriptableRecipe::catalogue().UseFolder(recipes_.folder());
  // The second Zeta leaves the whole catalogue unbuilt, so Alpha can't be found either, although
  // its name is unique.
  EXPECT_TRUE(ScriptableRecipe::Ordered().empty());
  EXPECT_EQ(ScriptableRecipe::Find(std::vector<ItemSlot>{Stack("C", 1)}), nullptr);
  EXPECT_TRUE(game_.log().contains(
      "Resources folder contains multiple ScriptableRecipes with the name Zeta. If you are using subfolders like "
      "'Warrior/Ring' and 'Archer/Ring', then rename them to 'Warrior/(Warrior)Ring' and 'Archer/(Archer)Ring' "
      "instead."));

  // Overwriting c.json also removes the duplicate Zeta, so the catalogue can be built this time.
  // Bad has seven places, one more than allowed.
  recipes_.Write("c.json", R"([{"name": "Bad", "kind": "ScriptableRecipe", "probability": 2,
    "ingredients": [{"item": "Nope"}, {}, {}, {}, {}, {}, {}]}])");
  ScriptableRecipe::catalogue().UseFolder(recipes_.folder());
  (void)ScriptableRecipe::Ordered();
  const auto& errors = ScriptableRecipe::catalogue().errors();
  // Faults in the entry's own fields come first and the unresolved item name last. None of them
  // drops the entry, as the lookup of Bad below confirms.
  const std::vector<std::string> expected = {
      "recipes/c.json: entry 'Bad': field 'ingredients': more than 6 places; the rest are dropped",
      "recipes/c.json: entry 'Bad': field 'result': missing",
      "recipes/c.json: entry 'Bad': field 'probability': must lie in [0, 1]",
      "recipes/c.json: entry 'Bad': field 'ingredients[0].item': no item named 'Nope'",
  };
  EXPECT_EQ(errors, expected);
  EXPECT_NE(ScriptableRecipe::FindByName("Bad"), nullptr);
}

}  // namespace
}  // namespace tessera
