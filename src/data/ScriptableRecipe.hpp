#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "data/ContentCatalogue.hpp"
#include "data/ItemReference.hpp"
#include "data/ItemSlot.hpp"
#include "data/ScriptableItemAndAmount.hpp"
#include "data/ScriptableObjectNonAlloc.hpp"

namespace tessera {

// A set of ingredient stacks that the smith turns into a result item.
class ScriptableRecipe : public ScriptableObjectNonAlloc {
 public:
  static constexpr std::int32_t recipeSize = 6;

  // Always exactly recipeSize places; a place with no item or an amount below 1 is empty.
  std::vector<ScriptableItemAndAmount> ingredients;
  ItemReference result;
  std::int32_t resultRarety = 0;
  std::int32_t resultEchant = 0;
  std::int32_t resultDye = 0;
  float craftingTime = 1.0f;
  float probability = 1.0f;

  ScriptableRecipe();
  virtual ~ScriptableRecipe() = default;

  virtual void Read(ContentReader& reader);
  virtual void Validate(ContentReader& reader) const;
  // Pads the ingredients with empty places, or cuts them, to exactly recipeSize.
  void OnValidate();

  bool IngredientsNotEmpty() const;
  // The stacks are used up exactly: one stack per ingredient, nothing left over. The caller's
  // list is not changed.
  virtual bool CanCraftWith(std::span<const ItemSlot> items) const;
  // First stack, in list order, of the ingredient's item and rarity holding at least its amount.
  static int FindMatchingStack(std::span<const ItemSlot> items, const ScriptableItemAndAmount& ingredient);

  // The first recipe, in catalogue order, that the stacks make. Catalogue order is the order of
  // loading (content files sorted by path, entries in file order); a recipe added later takes
  // the place of the one it replaces, or comes after all loaded ones.
  static const ScriptableRecipe* Find(std::span<const ItemSlot> items);
  // Adds a recipe under its entry name, replacing a recipe of the same name.
  static void AddScriptableRecipt(std::shared_ptr<const ScriptableRecipe> recipe);
  static std::vector<const ScriptableRecipe*> Ordered();
  static const ScriptableRecipe* FindByName(std::string_view name);

  static ContentCatalogue<ScriptableRecipe>& catalogue();
  static std::string DuplicateNameMessage(const std::string& name);
  // Forgets the added recipes (with the catalogue's UseFolder, for tests and tools).
  static void ClearAdded();

 private:
  static std::vector<std::shared_ptr<const ScriptableRecipe>>& added();
};

}  // namespace tessera
