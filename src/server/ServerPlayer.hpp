#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "player/Player.hpp"
#include "server/store/CharacterRecord.hpp"
#include "server/ServerWorld.hpp"

namespace tessera {

// The player character as the server runs it: the command bodies the game server owns, the
// state machine (IDLE, MOVING, DEAD), walking, the damage of its casts, experience and the
// character record it is loaded from and saved to.
class ServerPlayer : public Player {
 public:
  static constexpr double kRecoverSeconds = 5.0;
  static constexpr int kMaxPathCells = 64;        // farther destinations are refused
  static constexpr double kRiskyActionSeconds = 0.5;
  static constexpr double kSprintSeconds = 3.0;
  static constexpr float kSprintFactor = 1.5f;
  static constexpr const char* kStarterBag = "Bag1";

  // The stored character and where it stands; the record keeps what the player does not show.
  void load(const CharacterRecord& record, Vector2 fallbackPosition);
  CharacterRecord record();
  std::int64_t characterId() const { return record_.id; }
  std::int64_t accountId() const { return record_.accountId; }

  // Experience on the current class's track (and the Normal track), levelling up on the curves.
  void AddExperience(std::int64_t amount);
  // A risky command (one that changes lasting state) inside the throttle window is dropped.
  bool PassesRiskyThrottle();

  void HandleCmdPlayerInit() override;
  void HandleCmdSetNewDestination(Vector2 point) override;
  void HandleCmdSetPosSelect(Vector2 position) override;
  void HandleCmdSprint() override;
  void HandleCmdItemPickup(NetworkIdentity* item) override;
  void HandleCmdSetClass(std::uint8_t chooseClass) override;
  void HandleCmdActivePvp() override;
  void HandleCmdChangePvpState() override;
  void HandleCmdRevive() override;
  void HandleCmdRespawn() override;

  // Stats from the experience tracks and the equipment; an unarmed player hits as hard as the
  // medium attack of its level, so a new character can fight before it owns a weapon.
  std::int32_t actualClassStat() const override;
  std::int32_t attack() const override;
  std::int32_t armor() const override;
  float crit() const override;
  std::int32_t regenManaBonus() const override;
  std::int32_t regenHealthBonus() const override;

  std::int32_t DealDamageAt(Entity* target, std::int32_t amount, float cooldown, std::int32_t divided) override;
  void OnDeath() override;

  std::vector<Cell> lastPath;  // for tests and the operator's view

 protected:
  void Start() override;
  std::string UpdateServer() override;

 private:
  void ensureSkills();
  void giveStarterKit(bool newCharacter);
  void observeCasts();
  void respawn();
  void updateSprint(double now);
  void applyClassLevel();
  void walkToPending();

  CharacterRecord record_;
  PathWalker walker_;
  // The newest destination asked for; searched once per tick however many commands arrive.
  std::optional<Cell> pendingGoal_;
  std::vector<double> seenCooldowns_;
  double sprintEnd_ = 0.0;
  bool deathHandled_ = false;
  double nextRecover_ = 0.0;
};

}  // namespace tessera
