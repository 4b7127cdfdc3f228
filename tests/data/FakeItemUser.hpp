/*
 * Stands in for a player so that item rules can run without a world. Tests set the public fields,
 * the overrides answer from them, and requests such as popups, warps or spawns are appended to
 * lists for later checks. Health, mana, stamina, cooldowns, appended slots and learned spells do
 * change state, while added items and equipment swaps are recorded without touching the inventory.
 * Time stands still until a test moves time_.
 */
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/ItemUser.hpp"

namespace tessera::testing {

// A player stand-in that records what the item rules ask of it.
class FakeItemUser : public ItemUser {
 public:
  std::int32_t level_ = 1;
  int class_ = 0;
  std::int32_t health_ = 50, healthMax_ = 100, mana_ = 50, manaMax_ = 100;
  float staminaPercent_ = 0.5f;
  std::int32_t stamina_ = 250;
  double time_ = 10.0;
  // Holds the absolute end time per cooldown category, so advancing time_ is enough to let a
  // cooldown run out.
  std::map<std::string, double> cooldownEnds;
  std::vector<ItemSlot> inventory = std::vector<ItemSlot>(4);
  // Kept apart from inventory.size(): AppendInventorySlot lengthens the vector but leaves this
  // number as the test set it.
  std::int32_t inventorySize_ = 4;
  // Answers InventoryCanAdd for whatever item is asked about; InventoryAdd does not look at it.
  bool canAdd = true;
  std::vector<std::pair<Item, std::int32_t>> added;
  int inventoryRefreshes = 0;
  std::vector<EquipmentSlotInfo> equipment;
  // Pairs are the inventory index first, then the equipment index.
  std::vector<std::pair<int, int>> swaps;
  std::vector<std::string> localPopups, targetPopups, chat;
  std::vector<std::pair<std::int32_t, DamageType>> numbers;
  std::vector<std::string> skillsApplied, animations;
  std::string skillAnimation = "heal";
  std::vector<bool> extraSpells = std::vector<bool>(4, false);
  Vector2 position_{3, 4};
  std::vector<std::pair<std::string, Vector2>> spawned;
  std::vector<Vector2> warps;
  int targetClears = 0;

  std::int32_t level() const override { return level_; }
  int currentClass() const override { return class_; }
  std::int32_t health() const override { return health_; }
  std::int32_t healthMax() const override { return healthMax_; }
  std::int32_t mana() const override { return mana_; }
  std::int32_t manaMax() const override { return manaMax_; }
  // Capped at the maximum, so adding 20 at 95 of 100 ends at 100. A test that wants to read the
  // exact amount has to start low enough.
  void AddHealth(std::int32_t a) override { health_ = std::min(healthMax_, health_ + a); }
  void AddMana(std::int32_t a) override { mana_ = std::min(manaMax_, mana_ + a); }
  float StaminaPercent() const override { return staminaPercent_; }
  // Leaves staminaPercent_ alone; a test that needs both to agree sets both.
  void SetStamina(std::int32_t v) override { stamina_ = v; }
  float GetItemCooldown(const std::string& c) const override {
    auto it = cooldownEnds.find(c);
    // A cooldown that ends exactly now counts as over. With 2 seconds set at time 10 the end is
    // 12, so time 11 reads 1 and time 12 reads 0.
    return it == cooldownEnds.end() || it->second <= time_ ? 0.0f : static_cast<float>(it->second - time_);
  }
  void SetItemCooldown(const std::string& c, float seconds) override { cooldownEnds[c] = time_ + seconds; }
  int inventoryCount() const override { return static_cast<int>(inventory.size()); }
  std::int32_t inventorySize() const override { return inventorySize_; }
  // A negative index turns into a huge size_t, so at() throws for it as it does for one past the
  // end. The reference may dangle once AppendInventorySlot makes the vector grow.
  ItemSlot& inventorySlot(int i) override { return inventory.at(static_cast<std::size_t>(i)); }
  void AppendInventorySlot(const ItemSlot& s) override { inventory.push_back(s); }
  bool InventoryCanAdd(const Item&, std::int32_t) const override { return canAdd; }
  // Reports success whatever canAdd says, and puts the item in the list and not in a slot.
  bool InventoryAdd(const Item& item, std::int32_t amount) override {
    added.emplace_back(item, amount);
    return true;
  }
  void UpdateInventorySlots() override { ++inventoryRefreshes; }
  int equipmentCount() const override { return static_cast<int>(equipment.size()); }
  EquipmentSlotInfo equipmentSlotInfo(int i) const override { return equipment.at(static_cast<std::size_t>(i)); }
  void SwapInventoryEquip(int inv, int eq) override { swaps.emplace_back(inv, eq); }
  void ShowSoftPopup(const std::string& t, Color) override { localPopups.push_back(t); }
  void TargetSoftPopup(const std::string& t, Color) override { targetPopups.push_back(t); }
  void ChatMessage(const std::string& t, Color) override { chat.push_back(t); }
  void ShowDamageNumber(std::int32_t a, DamageType t) override { numbers.emplace_back(a, t); }
  // The name is recorded but does not affect the answer, which is whatever animation the test
  // chose.
  std::string ApplySkill(const std::string& name) override {
    skillsApplied.push_back(name);
    return skillAnimation;
  }
  void PlayAttackAnimation(const std::string& a) override { animations.push_back(a); }
  bool HasExtraSpell(int i) const override { return extraSpells.at(static_cast<std::size_t>(i)); }
  void LearnExtraSpell(int i) override { extraSpells.at(static_cast<std::size_t>(i)) = true; }
  Vector2 position() const override { return position_; }
  void SpawnMonster(const std::string& m, Vector2 p) override { spawned.emplace_back(m, p); }
  void Warp(Vector2 p) override { warps.push_back(p); }
  void ClearTarget() override { ++targetClears; }
};

}  // namespace tessera::testing
