#pragma once

#include <cstdint>
#include <string>

#include "server/WorldObjectSetups.hpp"
#include "world/RiftManager.hpp"

namespace tessera {

class Entity;
class NbPlayerInZone;
class Player;
class ServerMonster;

// A rift event as the server runs it. A player on the altar opens the rift when enough players
// stand in the arena and the rift is not cooling down; the rift then lets out its monsters, a
// few at a time, on the arena's cells; when the last is down the golem comes, then the boss, and
// the boss's fall closes it. An arena left empty for a while closes it too, without its reward.
class ServerRiftManager : public RiftManager {
 public:
  enum class Phase { Closed, Monsters, Golem, Boss };
  static constexpr double kEmptyArenaSeconds = 30.0;
  static constexpr double kCorpseSeconds = 5.0;

  RiftSetup setup;
  Ref<NbPlayerInZone> arena;

  Phase phase() const { return phase_; }
  double closedUntil() const { return closedUntil_; }
  // A player stepped on the altar: opens the rift, or says why not. Returns whether it opened.
  bool TryOpen(Player& player);

 protected:
  void Update() override;

 private:
  void Open();
  void Close(const std::string& message);
  void SpawnMonsters();
  ServerMonster* SpawnMonster(const std::string& name, std::int32_t level, Vector2 at, std::int32_t healthFactor);
  void ClearCorpses();
  std::size_t AliveCount();
  void Advance();
  void TellArena(const std::string& message);
  Vector2 RandomSpawnPoint();

  Phase phase_ = Phase::Closed;
  double closedUntil_ = 0.0;
  double emptySince_ = -1.0;
  double nextHeadcount_ = 0.0;
  std::size_t nextMonster_ = 0;
};

}  // namespace tessera
