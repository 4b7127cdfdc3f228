#pragma once

#include <cstdint>
#include <string>

#include "data/DamageType.hpp"
#include "data/EquipmentSlotInfo.hpp"
#include "data/ItemSlot.hpp"
#include "engine/Color.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

// What the item use rules need from the player who uses an item. The player implements it;
// tests use a fake. Indexes passed in have been checked against the counts.
class ItemUser {
 public:
  virtual ~ItemUser() = default;

  virtual std::int32_t level() const = 0;
  virtual int currentClass() const = 0;  // class index 0..3
  virtual std::int32_t health() const = 0;
  virtual std::int32_t healthMax() const = 0;
  virtual std::int32_t mana() const = 0;
  virtual std::int32_t manaMax() const = 0;
  virtual void AddHealth(std::int32_t amount) = 0;  // the player keeps it within [0, max]
  virtual void AddMana(std::int32_t amount) = 0;
  virtual float StaminaPercent() const = 0;        // 1 = full
  virtual void SetStamina(std::int32_t value) = 0;

  // Item cooldowns by category, kept against the network time.
  virtual float GetItemCooldown(const std::string& category) const = 0;  // seconds left, 0 = ready
  virtual void SetItemCooldown(const std::string& category, float seconds) = 0;  // ends now + seconds

  virtual int inventoryCount() const = 0;          // slots in the list
  virtual std::int32_t inventorySize() const = 0;  // slots the player may have (bags included)
  virtual ItemSlot& inventorySlot(int index) = 0;
  virtual void AppendInventorySlot(const ItemSlot& slot) = 0;
  virtual bool InventoryCanAdd(const Item& item, std::int32_t amount) const = 0;
  virtual bool InventoryAdd(const Item& item, std::int32_t amount) = 0;
  virtual void UpdateInventorySlots() = 0;

  virtual int equipmentCount() const = 0;
  virtual EquipmentSlotInfo equipmentSlotInfo(int index) const = 0;
  virtual void SwapInventoryEquip(int inventoryIndex, int equipmentIndex) = 0;

  // The transient coloured line: shown here (client) or sent to the player's screen (server).
  virtual void ShowSoftPopup(const std::string& text, Color color) = 0;
  virtual void TargetSoftPopup(const std::string& text, Color color) = 0;
  // A custom line on the player's general chat channel.
  virtual void ChatMessage(const std::string& text, Color color) = 0;
  // A combat number on the player, shown to every observer.
  virtual void ShowDamageNumber(std::int32_t amount, DamageType type) = 0;

  // Applies the named skill with the player as caster; returns its animation name ("" if none).
  virtual std::string ApplySkill(const std::string& skillName) = 0;
  virtual void PlayAttackAnimation(const std::string& animation) = 0;

  virtual bool HasExtraSpell(int index) const = 0;
  virtual void LearnExtraSpell(int index) = 0;

  virtual Vector2 position() const = 0;
  virtual void SpawnMonster(const std::string& monsterTemplate, Vector2 position) = 0;
  virtual void Warp(Vector2 position) = 0;
  virtual void ClearTarget() = 0;
};

}  // namespace tessera
