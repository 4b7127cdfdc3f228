#pragma once

#include <vector>

#include "server/WorldObjectSetups.hpp"
#include "world/BossManager.hpp"

namespace tessera {

class Entity;
class ServerMonster;

// The world's bosses as the server runs them. Each rises on its spot when the server starts
// (and after each death, a random time in its respawn window later), drawn at double size and
// announced to everyone; while it fights it calls in its adds, a few at a time; left alone for
// a while it is whole again and its adds go; when it falls its adds go with it and the next
// rising is drawn.
class ServerBossManager : public BossManager {
 public:
  static constexpr double kAddCorpseSeconds = 5.0;

  // One boss per setup, in order; listBossData[i] is setups[i]'s schedule.
  std::vector<BossSetup> setups;

  // The live monster of boss i, or null while it waits to rise.
  ServerMonster* bossMonster(std::size_t i) const;

 protected:
  void Start() override;
  void Update() override;

 private:
  struct Live {
    Ref<Entity> monster;
    bool alive = false;
    double nextAdd = 0.0;
  };

  void Rise(std::size_t i, double now);
  void Fell(std::size_t i, double now);
  void CallAdds(std::size_t i, ServerMonster& boss, double now);
  void ClearAdds(std::size_t i, bool all);
  void RecoverWhenLeftAlone(std::size_t i, ServerMonster& boss, double now);

  std::vector<Live> live_;
};

}  // namespace tessera
