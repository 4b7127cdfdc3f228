#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/ExperienceType.hpp"
#include "player/Player.hpp"
#include "server/economy/CharacterEconomy.hpp"
#include "server/ExperienceBrew.hpp"
#include "server/store/CharacterRecord.hpp"
#include "server/ServerWorld.hpp"

namespace tessera {

class PlayerItemUser;

// The player character as the server runs it: the command bodies the game server owns, the
// state machine (IDLE, MOVING, DEAD), walking, the damage of its casts, experience and the
// character record it is loaded from and saved to.
class ServerPlayer : public Player {
 public:
  // The level from which the game asks the platform, once, for a rating (the rating panel's
  // own threshold is the level above 14 too).
  static constexpr std::int32_t kRatingLevel = 15;
  static constexpr double kRecoverSeconds = 5.0;
  static constexpr int kMaxPathCells = 64;        // farther destinations are refused
  static constexpr double kRiskyActionSeconds = 0.5;
  static constexpr double kSprintSeconds = 3.0;
  static constexpr float kSprintFactor = 1.5f;
  static constexpr const char* kStarterBag = "Bag1";
  // A new character carries its class weapons and a few potions, and wears the male body.
  static const std::vector<std::pair<const char*, std::int32_t>>& StarterItems();
  static constexpr std::int32_t kStarterArrows = 200;
  // Death costs a share of the progress inside the current level, never a level.
  static constexpr float kDeathExperienceShare = 0.1f;
  // Coming back on the spot, at half health, costs this much gold per level.
  static constexpr std::int64_t kRevivePricePerLevel = 50;
  static constexpr float kReviveHealth = 0.5f;

  // The stored character and where it stands; the record keeps what the player does not show.
  void load(const CharacterRecord& record, Vector2 fallbackPosition);
  CharacterRecord record();
  std::int64_t characterId() const { return record_.id; }
  std::int64_t accountId() const { return record_.accountId; }

  // Experience on the current class's track (and the Normal track), levelling up on the curves;
  // a brew at work adds its share to each.
  void AddExperience(std::int64_t amount);
  const ExperienceBrew& brew() const { return brew_; }
  void setBrew(const ExperienceBrew& brew) { brew_ = brew; }
  // The titles the character earned, in order; the last is the one it bears.
  const std::vector<std::string>& titles() const { return record_.titles; }
  // Bears `earned` from now on. False when it is earned already (or the character has as many
  // as it may keep).
  bool EarnTitle(const std::string& earned);
  // Where a return scroll was read, while its way back is open; saved with the character.
  std::optional<Vector2> returnPoint() const;
  void setReturnPoint(std::optional<Vector2> at);
  // Damage taken trains the Defense track (which adds to the armor).
  void AddDefenseExperience(std::int64_t damage);
  // What a death takes: a share of the progress of the Normal and the class track.
  void ApplyDeathPenalty();
  std::int64_t RevivePrice() const { return static_cast<std::int64_t>(std::max(1, level())) * kRevivePricePerLevel; }
  // The point the player chose for a spell (CmdSetPosSelect), while it is fresh.
  std::optional<Vector2> chosenPoint() const;
  // A risky command (one that changes lasting state) inside the throttle window is dropped.
  bool PassesRiskyThrottle();

  void HandleCmdPlayerInit() override;
  void HandleCmdSetNewDestination(Vector2 point) override;
  // A targeted NPC out of reach is walked to: the path ends on a cell next to it.
  void HandleCmdSetTarget(Entity* entity) override;
  void HandleCmdSetPosSelect(Vector2 position) override;
  void HandleCmdSprint() override;
  void HandleCmdItemPickup(NetworkIdentity* item) override;
  void HandleCmdSetClass(std::uint8_t chooseClass) override;
  void HandleCmdActivePvp() override;
  void HandleCmdChangePvpState() override;
  void HandleCmdRevive() override;
  void HandleCmdRespawn() override;
  void HandleCmdDropItemFromInventory(std::int32_t index, std::int32_t amount) override;
  void HandleCmdDropItemFromEquipment(std::int32_t equipmentIndex) override;
  void HandleCmdUnlockItem(std::int32_t index) override;
  void HandleCmdMsgDeleteItems() override;
  void HandleCmdUpdateColor(std::uint8_t which, std::uint8_t paletteIndex) override;
  void HandleCmdUpdateHue(std::string category, std::int32_t value) override;
  void HandleCmdEquipOfBuyVisual(std::string name) override;
  // Every change of what the character owns or wears is committed when it happens.
  void InventoryChanged() override;
  std::optional<bool> UseServerItem(const UsableItem& item, int index) override;
  std::function<void(ServerPlayer&)> commitNow;
  // The preview hues (0 head, 1 armour, 2 skin); false when unchanged.
  bool SetHue(int part, std::int32_t value);
  std::int32_t hue(int part) const { return part >= 0 && part < 3 ? record_.hues[static_cast<std::size_t>(part)] : 0; }

  // Stats from the experience tracks, the equipment and the active buffs. Attack and armour
  // are the player's own (Player::attack), so its window shows what the server fights with; a
  // player without a weapon of its class fights with its fists (kUnarmedAttack), see docs/server.md.
  std::int32_t actualClassStat() const override;
  float crit() const override;
  std::int32_t regenManaBonus() const override;
  std::int32_t regenHealthBonus() const override;

  float walkSpeed() const;
  // GetPlayerSpeed, worked out again only when a worn piece or the level changed: the sprint
  // update asks each tick, and each worn piece is a catalogue look-up and a cast.
  float gearSpeed() const;

  std::int32_t DealDamageAt(Entity* target, std::int32_t amount, float cooldown, std::int32_t divided) override;
  std::int32_t HealAt(Entity* target, std::int32_t amount, float cooldown, std::int32_t divided) override;
  bool ApplySkill(const ScriptableSkill& skill) override;
  void FireProjectile(const ProjectileShot& shot) override;
  void OnDeath() override;
  // Takes the player across the map at once (doors, teleporters): the walk stops, the tile rules
  // of the arrival cell run, the observers see a warp.
  void TeleportTo(Cell cell);

  void HandleCmdReceiptFromTransaction(std::string receipt) override;
  // The purchases' part of the record that no replicated field carries.
  PurchaseMemo purchases;

  std::vector<Cell> lastPath;  // for tests and the operator's view
  // The store's ids of the stall entries, one per entry of inventoryMerchant, in its order.
  std::vector<std::int64_t> stallEntryIds;

 protected:
  void Start() override;
  std::string UpdateServer() override;

 private:
  void ensureSkills();
  void giveStarterKit(bool newCharacter);
  void loadLooks(const CharacterRecord& record, bool newCharacter);
  void storeLooks(CharacterRecord& record) const;
  void giveStarterWeapons(PlayerItemUser& user);
  void regenerate(double now);
  void credit(ExperienceType type, std::int64_t amount);
  void respawn();
  void updateSprint(double now);
  void applyClassLevel();
  void walkToPending();
  void walkNextTo(const Entity& npc);

  CharacterRecord record_;
  ExperienceBrew brew_;
  PathWalker walker_;
  // The newest destination asked for; searched once per tick however many commands arrive.
  std::optional<Cell> pendingGoal_;
  std::optional<Vector2> chosenPoint_;
  double chosenAt_ = 0.0;
  double nextRegen_ = 0.0;
  double sprintEnd_ = 0.0;
  struct WornPiece {
    std::int32_t hash;
    std::uint32_t level;
    std::uint8_t rarety;
    bool operator==(const WornPiece&) const = default;
  };
  mutable std::vector<WornPiece> gearSpeedKey_;
  mutable std::int32_t gearSpeedLevel_ = -1;
  mutable float gearSpeed_ = 0.0f;
  bool deathHandled_ = false;
  double nextRecover_ = 0.0;
};

}  // namespace tessera
