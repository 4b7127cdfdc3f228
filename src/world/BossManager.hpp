#pragma once

#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "world/BossData.hpp"

namespace tessera {

class Boss;

// The scene's description of its bosses for the server's boss scheduling.
class BossManager : public Component {
 public:
  std::vector<BossData> listBossData;
  std::vector<Ref<Boss>> bossList;
  std::vector<std::string> bossInLive;
};

}  // namespace tessera
