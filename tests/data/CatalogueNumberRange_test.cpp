/*
 * Feeds numbers beyond the range of a double to the item, skill, recipe and loot catalogues and
 * expects one exact error line from each. The shared helper also checks that the line reaches the
 * log of the current game, which is why a Game and its Scope are set up first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ScriptableItem.hpp"
#include "data/ScriptableLoots.hpp"
#include "data/ScriptableRecipe.hpp"
#include "data/ScriptableSkill.hpp"
#include "engine/Game.hpp"

namespace tessera {
namespace {

// The error must be the catalogue's sole one, so a loader that also complained about a missing
// field would fail here.
template <class Catalogue>
void ExpectOnlyError(Game& game, Catalogue& catalogue, const char* file, const char* text, const char* error) {
  ASSERT_NO_THROW(catalogue.LoadFromText(file, text)) << file;
  EXPECT_EQ(catalogue.errors(), std::vector<std::string>{error}) << file;
  EXPECT_TRUE(game.log().contains(error)) << file;
  // The catalogue outlives the test, so it is emptied to keep this text and its error away from
  // later tests.
  catalogue.UseFolder({});
}

// Every catalogue refuses a number too large for a double with an error line, never an exception.
TEST(CatalogueNumberRange, EachLoaderReportsTheEntryAndFieldOfAnOutOfRangeNumber) {
  Game game{GameOptions{"number-range-test"}};
  Game::Scope scope{game};
  ExpectOnlyError(game, ScriptableItem::catalogue(), "items/fuzz.json",
                  R"({"name": "Potion", "kind": "PotionItem", "buyPrice": 1e400})",
                  "items/fuzz.json: entry 'Potion': field 'buyPrice': number out of range");
  // A bare number in an array has neither name nor field, so the message falls back to the entry's
  // index.
  ExpectOnlyError(game, ScriptableSkill::catalogue(), "skills/fuzz.json", "[3E600]",
                  "skills/fuzz.json: entry #0: number out of range");
  ExpectOnlyError(game, ScriptableRecipe::catalogue(), "recipes/fuzz.json",
                  R"([{"name": "Bread", "kind": "ScriptableRecipe", "ingredients": [{"amount": 3E600}]}])",
                  "recipes/fuzz.json: entry 'Bread': field 'ingredients[0].amount': number out of range");
  // The lower limit counts too: -1E400 is refused just like a large positive number.
  ExpectOnlyError(game, ScriptableLoots::catalogue(), "loot/fuzz.json",
                  R"({"name": "Band", "kind": "ScriptableLoots", "min": -1E400})",
                  "loot/fuzz.json: entry 'Band': field 'min': number out of range");
}

}  // namespace
}  // namespace tessera
