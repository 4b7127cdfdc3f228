/*
 * Loads crafting recipes and finds the one that fits a set of item stacks. Recipes come from the
 * content catalogue and from a shared list filled at run time; Ordered merges the two, and both
 * lookups go through it. A recipe holds a fixed number of places, some of which may be empty, and
 * matching ignores the empty ones.
 */
#include "data/ScriptableRecipe.hpp"

#include <algorithm>

#include "data/ContentReader.hpp"
#include "data/ScriptableItem.hpp"
#include "engine/StableHash.hpp"

namespace tessera {
namespace {

// A place that names an item but has an amount below 1 counts as empty too, so matching and
// validation both skip it.
bool IsEmptyPlace(const ScriptableItemAndAmount& ingredient) {
  return ingredient.item.empty() || ingredient.amount < 1;
}

ScriptableItemAndAmount EmptyPlace() { return ScriptableItemAndAmount{ItemReference{}, 0, 0}; }

}  // namespace

ScriptableRecipe::ScriptableRecipe() { ingredients.reserve(recipeSize); }

void ScriptableRecipe::Read(ContentReader& r) {
  r.Objects("ingredients", [&](ContentReader& e) {
    // An empty place may be written as {} or with "item": "".
    ScriptableItemAndAmount v;
    v.item.name = e.String("item");
    v.rarety = e.Int32("rarety", 0);
    // The default depends on the item, which must therefore be read first: {} gives amount 0,
    // while a place with just an item gives 1.
    v.amount = e.Int32("amount", v.item.empty() ? 0 : 1);
    if (v.rarety < 0 || v.rarety > 4) {
      e.Error("rarety", "must lie in [0, 4]");
      v.rarety = 0;
    }
    ingredients.push_back(v);
  });
  // Has to come before OnValidate, which cuts the list to size and would hide the surplus.
  if (static_cast<std::int32_t>(ingredients.size()) > recipeSize) {
    r.Error("ingredients", "more than " + std::to_string(recipeSize) + " places; the rest are dropped");
  }
  OnValidate();
  result.name = r.String("result");
  if (result.empty()) r.Error("result", "missing");
  resultRarety = r.Int32("resultRarety", 0);
  resultEchant = r.Int32("resultEchant", 0);
  resultDye = r.Int32("resultDye", 0);
  craftingTime = r.Float("craftingTime", 1.0f);
  probability = r.Float("probability", 1.0f);
  if (probability < 0.0f || probability > 1.0f) {
    r.Error("probability", "must lie in [0, 1]");
    probability = std::clamp(probability, 0.0f, 1.0f);
  }
}

void ScriptableRecipe::Validate(ContentReader& r) const {
  for (std::size_t i = 0; i < ingredients.size(); ++i) {
    if (!IsEmptyPlace(ingredients[i])) ingredients[i].Validate(r, "ingredients[" + std::to_string(i) + "].item");
  }
  result.Check<ScriptableItem>(r, "result", "ScriptableItem");
}

// Brings the list to exactly recipeSize places, padding a short one and cutting a long one from
// the end.
void ScriptableRecipe::OnValidate() {
  while (static_cast<std::int32_t>(ingredients.size()) < recipeSize) ingredients.push_back(EmptyPlace());
  ingredients.resize(recipeSize);
}

bool ScriptableRecipe::IngredientsNotEmpty() const {
  return std::any_of(ingredients.begin(), ingredients.end(), [](const auto& i) { return !IsEmptyPlace(i); });
}

// One stack must cover the whole amount and have the exact rarity. For an amount of 3 a stack of 5
// fits, but two stacks of 2 are not added together.
int ScriptableRecipe::FindMatchingStack(std::span<const ItemSlot> items, const ScriptableItemAndAmount& ingredient) {
  const std::int32_t hash = GetStableHashCode(ingredient.item.name);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ItemSlot& slot = items[i];
    if (slot.amount >= ingredient.amount && slot.item.hash == hash && slot.item.rarety == ingredient.rarety) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The stacks must match the recipe with none left over. Each ingredient removes the stack it
// claims from a working copy, so one stack cannot serve two places. For 2 wood and 1 iron, stacks
// of 5 wood and 1 iron fit, but a third stack makes it fail. An empty slot never matches and also
// stays behind, so callers should pass filled slots alone.
bool ScriptableRecipe::CanCraftWith(std::span<const ItemSlot> items) const {
  if (!IngredientsNotEmpty()) return false;
  std::vector<ItemSlot> left(items.begin(), items.end());
  for (const auto& ingredient : ingredients) {
    if (IsEmptyPlace(ingredient)) continue;
    const int index = FindMatchingStack(left, ingredient);
    if (index < 0) return false;
    left.erase(left.begin() + index);
  }
  return left.empty();
}

std::vector<std::shared_ptr<const ScriptableRecipe>>& ScriptableRecipe::added() {
  static std::vector<std::shared_ptr<const ScriptableRecipe>> recipes;
  return recipes;
}

// A recipe with a known name takes the old one's position in the list. The list then gives up its
// share of the old recipe, so a raw pointer from an earlier lookup is valid only while something
// else still owns it.
void ScriptableRecipe::AddScriptableRecipt(std::shared_ptr<const ScriptableRecipe> recipe) {
  if (!recipe) return;
  auto& list = added();
  auto same = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r->name() == recipe->name(); });
  if (same != list.end()) {
    *same = std::move(recipe);
  } else {
    list.push_back(std::move(recipe));
  }
}

void ScriptableRecipe::ClearAdded() { added().clear(); }

std::vector<const ScriptableRecipe*> ScriptableRecipe::Ordered() {
  // Nothing is found while the catalogue is unbuilt (duplicate names), added recipes included.
  const auto& loaded = catalogue().all();
  if (!catalogue().built()) return {};
  std::vector<const ScriptableRecipe*> out;
  // Marks the added recipes that replaced a loaded one, so the last loop does not append them a
  // second time.
  std::vector<bool> used(added().size(), false);
  // An added recipe takes the place of the loaded one with the same name, and the others follow in
  // the order they were added. Loaded A and B with added B and C give A, the added B, then C.
  for (const ScriptableRecipe* r : loaded) {
    const ScriptableRecipe* pick = r;
    for (std::size_t i = 0; i < added().size(); ++i) {
      if (added()[i]->name() == r->name()) {
        pick = added()[i].get();
        used[i] = true;
      }
    }
    out.push_back(pick);
  }
  for (std::size_t i = 0; i < added().size(); ++i) {
    if (!used[i]) out.push_back(added()[i].get());
  }
  return out;
}

// The first fit wins, so the order from Ordered decides when several recipes accept the same
// stacks.
const ScriptableRecipe* ScriptableRecipe::Find(std::span<const ItemSlot> items) {
  for (const ScriptableRecipe* r : Ordered()) {
    if (r->CanCraftWith(items)) return r;
  }
  return nullptr;
}

// Searches the merged list rather than the catalogue, so an added recipe hides the loaded one of
// the same name.
const ScriptableRecipe* ScriptableRecipe::FindByName(std::string_view name) {
  for (const ScriptableRecipe* r : Ordered()) {
    if (r->name() == name) return r;
  }
  return nullptr;
}

ContentCatalogue<ScriptableRecipe>& ScriptableRecipe::catalogue() {
  static ContentCatalogue<ScriptableRecipe> recipes(
      "recipes", {{"ScriptableRecipe", [] { return std::make_unique<ScriptableRecipe>(); }}},
      &ScriptableRecipe::DuplicateNameMessage);
  return recipes;
}

std::string ScriptableRecipe::DuplicateNameMessage(const std::string& name) {
  return "Resources folder contains multiple ScriptableRecipes with the name " + name +
         ". If you are using subfolders like 'Warrior/Ring' and 'Archer/Ring', then rename them to "
         "'Warrior/(Warrior)Ring' and 'Archer/(Archer)Ring' instead.";
}

}  // namespace tessera
