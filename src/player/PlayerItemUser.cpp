/*
 * Lets the item rules act on a player through the ItemUser interface. Inventory edits go to a
 * private copy, slots_, which is taken at construction and written to the replicated list by
 * Commit, at the latest in the destructor. Health, mana, cooldowns, equipment and the other
 * effects go straight to the player. Code that reads the player's own inventory while an adapter
 * lives therefore sees the old slots, and the adapter should be destroyed before the result is
 * examined.
 */
#include "player/PlayerItemUser.hpp"

#include <algorithm>
#include <stdexcept>

#include "data/EquipmentItem.hpp"
#include "data/SaturatingMath.hpp"
#include "data/ScriptableItem.hpp"
#include "data/ScriptableSkill.hpp"
#include "engine/Game.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/SideGuard.hpp"
#include "engine/StableHash.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/InventoryRules.hpp"
#include "player/Player.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "world/MovementManager.hpp"

namespace tessera {
namespace {

const EquipmentItem* equipmentTemplate(const Item& item) {
  const ScriptableItem* data = ScriptableItem::Find(item.hash);
  return dynamic_cast<const EquipmentItem*>(data);
}


}  // namespace

// The copy is not refreshed later. A slot changed in the player's list while this object lives is
// put back to the copied value at Commit, so keep the lifetime short and do not overlap two
// adapters for one player.
PlayerItemUser::PlayerItemUser(Player& player) : player_(player), slots_(player.inventory.items()) {}

PlayerItemUser::~PlayerItemUser() { Commit(); }

void PlayerItemUser::Commit() {
  // The replicated list never shrinks here: the rules only append.
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    // Slots that AppendInventorySlot added lie past the end of the replicated list and have to be
    // added, not set. With 20 replicated slots and 21 here, indices 0 to 19 are compared and index
    // 20 is appended.
    if (i >= player_.inventory.size()) {
      player_.inventory.Add(slots_[i]);
    } else if (!(player_.inventory[i] == slots_[i]) || player_.inventory[i].item.hash != slots_[i].item.hash) {
      player_.inventory.Set(i, slots_[i]);
    }
  }
}

std::int32_t PlayerItemUser::level() const { return player_.level(); }
int PlayerItemUser::currentClass() const { return player_.currentClass.get(); }
std::int32_t PlayerItemUser::health() const { return player_.health(); }
std::int32_t PlayerItemUser::healthMax() const { return player_.healthMax(); }
std::int32_t PlayerItemUser::mana() const { return player_.mana(); }
std::int32_t PlayerItemUser::manaMax() const { return player_.manaMax(); }
void PlayerItemUser::AddHealth(std::int32_t amount) {
  // The sum is formed in 64 bits, so a large amount cannot overflow before the conversion. A
  // negative amount lowers the value.
  player_.setHealth(SaturatingMath::ToInt32(static_cast<std::int64_t>(player_.health()) + amount));
}
void PlayerItemUser::AddMana(std::int32_t amount) {
  player_.setMana(SaturatingMath::ToInt32(static_cast<std::int64_t>(player_.mana()) + amount));
}
float PlayerItemUser::StaminaPercent() const { return player_.GetStaminaPct(); }
void PlayerItemUser::SetStamina(std::int32_t value) { player_.setStamina(value); }

// The list stores the time at which a cooldown ends, keyed by the hash of the category. An end of
// 105.0 read at 102.5 gives 2.5 seconds; a missing entry or an end already passed gives 0.
float PlayerItemUser::GetItemCooldown(const std::string& category) const {
  const auto& cooldowns = player_.itemCooldowns.items();
  auto it = cooldowns.find(GetStableHashCode(category));
  if (it == cooldowns.end()) return 0.0f;
  const double left = it->second - player_.game().clock().unscaledTime();
  return left > 0.0 ? static_cast<float>(left) : 0.0f;
}

void PlayerItemUser::SetItemCooldown(const std::string& category, float seconds) {
  // Uses the same unscaled clock and the same hash as GetItemCooldown; changing either in one
  // place only would make the remaining time wrong. A new cooldown replaces the end stored before.
  player_.itemCooldowns.Set(GetStableHashCode(category),
                            player_.game().clock().unscaledTime() + static_cast<double>(seconds));
}

std::int32_t PlayerItemUser::inventorySize() const { return PlayerInventory::InventorySize(player_); }

// Slots beyond the size the bags give (after a smaller bag) take nothing.
std::vector<ItemSlot> PlayerItemUser::usableSlots() const {
  const auto n = std::min<std::size_t>(slots_.size(), static_cast<std::size_t>(std::max(inventorySize(), 0)));
  return {slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(n)};
}

bool PlayerItemUser::InventoryCanAdd(const Item& item, std::int32_t amount) const {
  return InventoryRules::CanAdd(usableSlots(), item, amount);
}

bool PlayerItemUser::InventoryAdd(const Item& item, std::int32_t amount) {
  // Works on the usable front part alone and copies it back over the start of slots_ on success.
  // Slots beyond the bag capacity keep their content, and a refused add changes nothing.
  std::vector<ItemSlot> head = usableSlots();
  if (!InventoryRules::Add(head, item, amount, &player_.game().log())) return false;
  std::copy(head.begin(), head.end(), slots_.begin());
  return true;
}

void PlayerItemUser::UpdateInventorySlots() { InventoryRules::Compact(slots_); }

int PlayerItemUser::equipmentCount() const {
  return static_cast<int>(std::min(player_.equipment.size(), player_.equipmentInfo.size()));
}

EquipmentSlotInfo PlayerItemUser::equipmentSlotInfo(int index) const {
  // An index outside the list gets a default description, so callers need not check the range
  // first.
  if (index < 0 || static_cast<std::size_t>(index) >= player_.equipmentInfo.size()) return {};
  return player_.equipmentInfo[static_cast<std::size_t>(index)];
}

void PlayerItemUser::SwapInventoryEquip(int inventoryIndex, int equipmentIndex) {
  if (!RequireServer("System.Void Player::SwapInventoryEquip(System.Int32,System.Int32)")) return;
  // The bound here is the whole copied list, not the usable part. A worn piece that would land
  // beyond the bag capacity is caught by FitsWith further down.
  if (!PlayerInventory::OperationsAllowed(player_) || inventoryIndex < 0 || inventoryIndex >= inventoryCount() ||
      equipmentIndex < 0 || equipmentIndex >= equipmentCount()) {
    return;
  }
  ItemSlot& slot = slots_[static_cast<std::size_t>(inventoryIndex)];
  // An empty inventory slot skips the template test, and the swap then simply takes the worn piece
  // off; Unequip depends on this.
  if (slot.amount > 0) {
    const EquipmentItem* e = equipmentTemplate(slot.item);
    if (e == nullptr || !e->CanEquip(*this, inventoryIndex, equipmentIndex)) return;
  }
  const auto eq = static_cast<std::size_t>(equipmentIndex);
  // A bag comes off (or goes for a smaller one) only while nothing lies beyond the new size.
  std::vector<ItemSlot> equipment = player_.equipment.items();
  std::vector<ItemSlot> inventory = slots_;
  // The exchange is rehearsed on copies of both lists, because moving a bag changes the size and
  // the content that must fit in it at the same time.
  std::swap(equipment[eq], inventory[static_cast<std::size_t>(inventoryIndex)]);
  if (!PlayerInventory::FitsWith(player_, inventory, equipment)) return;
  // The worn piece is saved before Set overwrites it. Equipment is replicated at once, while the
  // inventory half goes into slots_ through the reference and reaches the player's list at Commit.
  ItemSlot equipped = player_.equipment[eq];
  player_.equipment.Set(eq, slot);
  slot = equipped;
}

void PlayerItemUser::ShowSoftPopup(const std::string& text, Color color) { player_.ShowSoftPopup(text, color); }

void PlayerItemUser::TargetSoftPopup(const std::string& text, Color color) {
  // Clamping first keeps the result within a byte, and adding 0.5 rounds to the nearest step: 0.5
  // becomes 128 and 1.0 becomes 255.
  auto byte = [](float f) { return static_cast<std::uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
  player_.TargetSoftPopup(byte(color.r), byte(color.g), byte(color.b), text);
}

void PlayerItemUser::ChatMessage(const std::string& text, Color color) {
  auto& chat = PlayerRegistry::of(player_.game()).chatMessage;
  // The handler is optional, and calling an empty std::function would throw, so without one the
  // line is dropped.
  if (chat) chat(player_, text, color);
}

void PlayerItemUser::ShowDamageNumber(std::int32_t amount, DamageType type) { player_.RpcOnDamageReceived(amount, type); }

std::string PlayerItemUser::ApplySkill(const std::string& skillName) {
  const ScriptableSkill* data = ScriptableSkill::Find(skillName);
  // An unknown skill has no effect and returns an empty animation name.
  if (data == nullptr) return "";
  // Through the player, so that on the server the skill takes its effect, not only its kind's rule.
  player_.ApplySkill(*data);
  return data->animationName;
}

void PlayerItemUser::PlayAttackAnimation(const std::string& animation) { player_.RpcTriggerAttack(animation); }

bool PlayerItemUser::HasExtraSpell(int index) const { return player_.HasExtraSpell(index); }

void PlayerItemUser::LearnExtraSpell(int index) {
  PlayerSyncToOwner* owner = player_.syncToOwner();
  // Indices 0 to 3 are accepted. The list is padded with 0 up to the index before the entry is set
  // to 1, so learning index 2 on an empty list leaves 0, 0, 1.
  if (owner == nullptr || index < 0 || index > 3) return;
  while (owner->spellExtra.size() <= static_cast<std::size_t>(index)) owner->spellExtra.Add(0);
  owner->spellExtra.Set(static_cast<std::size_t>(index), 1);
}

Vector2 PlayerItemUser::position() const { return player_.position2D(); }

void PlayerItemUser::SpawnMonster(const std::string& monsterTemplate, Vector2 at) {
  GameObject* monster = player_.scene().Instantiate(monsterTemplate, Vector3(at.x, at.y, 0.0f));
  if (monster == nullptr) {
    player_.game().log().warn("no monster template " + monsterTemplate);
    return;
  }
  NetworkServer* server = player_.game().findService<NetworkServer>();
  // The object is created in the scene either way, but it is announced over the network only while
  // a server is active.
  if (server != nullptr && server->active()) server->Spawn(*monster);
}

void PlayerItemUser::Warp(Vector2 at) {
  // A movement manager, when present, carries out the jump itself; without one the transform is
  // set directly, with z at 0.
  if (MovementManager* m = player_.movementManager.get()) {
    m->Warp(at);
  } else {
    player_.transform().setPosition(Vector3(at.x, at.y, 0.0f));
  }
}

void PlayerItemUser::ClearTarget() { player_.setTarget(nullptr); }

}  // namespace tessera
