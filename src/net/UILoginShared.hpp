#pragma once

#include <string>

namespace tessera {

// The class-wide values of the sign-in screen, one set per Game.
struct UILoginShared {
  std::string serverName;      // the server connected to, shown on entering the world
  std::string serverSelected;  // the `ip` of the chosen server
  bool hasRateApp = false;
  // Display settings read at start-up ("ShowMonsterName" and the rest, default on).
  bool showMonsterName = true;
  bool showMonsterLevel = true;
  bool showMonsterBuff = true;
  bool showPlayerBuff = true;
  bool autoAttack = true;
  bool showBuilder = false;  // the builder switch of the settings, never stored
};

}  // namespace tessera
