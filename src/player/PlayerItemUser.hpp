#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/ItemUser.hpp"

namespace tessera {

class Player;

// The player as the item use rules see it. The rules edit inventory slots in place, so the
// adapter works on a copy of the inventory and writes the slots that changed back into the
// replicated list when it goes (or at Commit), so clients hear of every change.
class PlayerItemUser : public ItemUser {
 public:
  explicit PlayerItemUser(Player& player);
  ~PlayerItemUser() override;
  PlayerItemUser(const PlayerItemUser&) = delete;
  PlayerItemUser& operator=(const PlayerItemUser&) = delete;

  void Commit();

  std::int32_t level() const override;
  int currentClass() const override;
  std::int32_t health() const override;
  std::int32_t healthMax() const override;
  std::int32_t mana() const override;
  std::int32_t manaMax() const override;
  void AddHealth(std::int32_t amount) override;
  void AddMana(std::int32_t amount) override;
  float StaminaPercent() const override;
  void SetStamina(std::int32_t value) override;

  float GetItemCooldown(const std::string& category) const override;
  void SetItemCooldown(const std::string& category, float seconds) override;

  int inventoryCount() const override { return static_cast<int>(slots_.size()); }
  std::int32_t inventorySize() const override;
  ItemSlot& inventorySlot(int index) override { return slots_.at(static_cast<std::size_t>(index)); }
  void AppendInventorySlot(const ItemSlot& slot) override { slots_.push_back(slot); }
  bool InventoryCanAdd(const Item& item, std::int32_t amount) const override;
  bool InventoryAdd(const Item& item, std::int32_t amount) override;
  void UpdateInventorySlots() override;

  int equipmentCount() const override;
  EquipmentSlotInfo equipmentSlotInfo(int index) const override;
  void SwapInventoryEquip(int inventoryIndex, int equipmentIndex) override;

  void ShowSoftPopup(const std::string& text, Color color) override;
  void TargetSoftPopup(const std::string& text, Color color) override;
  void ChatMessage(const std::string& text, Color color) override;
  void ShowDamageNumber(std::int32_t amount, DamageType type) override;

  std::string ApplySkill(const std::string& skillName) override;
  void PlayAttackAnimation(const std::string& animation) override;

  bool HasExtraSpell(int index) const override;
  void LearnExtraSpell(int index) override;

  Vector2 position() const override;
  void SpawnMonster(const std::string& monsterTemplate, Vector2 position) override;
  void Warp(Vector2 position) override;
  void ClearTarget() override;

 private:
  std::vector<ItemSlot> usableSlots() const;
  Player& player_;
  std::vector<ItemSlot> slots_;
};

}  // namespace tessera
