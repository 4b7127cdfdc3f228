#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Cell.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"

namespace tessera {

class ClientApp;
class Entity;
class ItemDrop;
class Monster;
class Player;

// A short scripted session for a signed-in client: enter the world, walk, target and kill a
// monster, pick up what it dropped, respawn if the player fell. Every step waits a bounded time
// and names what did not happen, so a server without a rule fails with a reason, never hangs.
class DemoScript {
 public:
  enum class Step { Enter, Walk, Target, Fight, Respawn, Loot, Die, Done, Failed };
  using Transcript = std::function<void(const std::string& line)>;
  static constexpr std::size_t kMaxIgnored = 5;  // monsters the server would not let us target
  static constexpr double kWalkRetrySeconds = 3.0;

  struct Limits {
    double enter = 15.0;
    double walk = 10.0;
    double findMonster = 60.0;
    double target = 5.0;
    double fight = 60.0;
    double respawn = 15.0;
    double loot = 10.0;
    double attackEvery = 0.5;
    float walkCells = 3.0f;
    float reach = 1.5f;      // melee distance
    float legCells = 16.0f;  // the longest walk asked for at once
    double rest = 25.0;      // the longest wait for health before a fight
    double die = 90.0;       // the longest walk to a strong monster and the fight lost there
    bool dieAfterLoot = false;  // then seek a strong monster, fall, respawn and check the village
    bool stopAfterDamage = false;  // done as soon as the first blow lands (a short check)
  };

  // How the script acts. By default each is the command itself; the window's play test clicks
  // the screen instead, so the same road runs through the interface.
  struct Actions {
    std::function<void(Player&, Vector2 point)> walk;
    std::function<void(Player&, Entity& entity)> target;
    std::function<void(Player&)> attack;
    std::function<void(Player&)> respawn;
    std::function<void(Player&, ItemDrop& drop)> pickup;
  };
  // Called at the moments worth a picture: "target", "damage", "kill", "loot", "dead", "respawn".
  using Moment = std::function<void(const std::string& moment)>;

  DemoScript(ClientApp& client, Transcript transcript) : DemoScript(client, std::move(transcript), Limits{}) {}
  DemoScript(ClientApp& client, Transcript transcript, Limits limits);

  void setActions(Actions actions);
  void setMoment(Moment moment) { moment_ = std::move(moment); }

  // Advances the script by the client's frame time; call after each client tick.
  void Update(double seconds);
  // Fails the running step, e.g. when the whole session ran out of time.
  void Fail(const std::string& reason);

  Step step() const { return step_; }
  bool finished() const { return step_ == Step::Done || step_ == Step::Failed; }
  bool succeeded() const { return step_ == Step::Done; }
  const std::string& failure() const { return failure_; }
  static const char* StepName(Step step);

 private:
  void Enter();
  void Walk(Player& player);
  void Target(Player& player);
  void Fight(Player& player);
  void Respawn(Player& player);
  void Loot(Player& player);
  void Die(Player& player);
  void Mark(const std::string& moment);
  void Go(Step next);
  void Say(const std::string& line);
  bool TimedOut(double limit, const std::string& reason);
  void HeadForMonsters(Player& player);
  static bool Alive(const Entity& e);
  Cell OpenCellNear(Cell cell) const;
  bool Resting(Player& player);
  static std::size_t ItemsHeld(const Player& player);
  Monster* NearestMonster(const Player& player) const;
  Monster* StrongestMonster(const Player& player) const;
  ItemDrop* NearestDrop(const Player& player) const;

  ClientApp& client_;
  Transcript transcript_;
  Limits limits_;
  Step step_ = Step::Enter;
  Step resumeAfterRespawn_ = Step::Target;
  double clock_ = 0.0;      // since the script began
  double stepTime_ = 0.0;   // since the current step began
  double sinceAttack_ = 0.0;
  Vector2 walkFrom_;
  std::uint32_t monsterId_ = 0;
  std::string monsterName_;
  Vector2 monsterAt_;
  std::uint32_t dropId_ = 0;
  std::int64_t goldBefore_ = 0;
  std::size_t itemsBefore_ = 0;
  bool walkSent_ = false;
  double walkAt_ = 0.0;
  int walkTries_ = 0;
  bool targetSent_ = false;
  bool respawnSent_ = false;
  bool pickupSent_ = false;
  bool lootWalkSent_ = false;
  bool huntSent_ = false;
  double huntAt_ = 0.0;
  int huntTries_ = 0;
  int approachTries_ = 0;
  double targetAt_ = 0.0;
  double restTime_ = 0.0;
  double lastStep_ = 0.0;
  bool resting_ = false;
  std::vector<std::uint32_t> ignored_;
  double approachAt_ = -1.0;
  double respawnedAt_ = -1.0;
  double reportedAt_ = 0.0;
  double pickedAt_ = 0.0;
  std::int32_t lastMonsterHealth_ = -1, lastPlayerHealth_ = -1;
  std::string failure_;
  Actions actions_;
  Moment moment_;
  bool damageSeen_ = false;
  bool diedOnPurpose_ = false;
  std::int32_t fightStartHealth_ = -1;
};

}  // namespace tessera
