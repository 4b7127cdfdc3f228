#pragma once

#include <string>
#include <vector>

#include "netcode/NetworkBehaviour.hpp"

namespace tessera {

// The supporters' names on the NPC that keeps their list. The game server fills it from the
// NPC's content; every client that sees the NPC receives it, and the supporters window shows it.
class PatreonList : public NetworkBehaviour {
 public:
  // More than a window can page through in reason; a longer list from the content is cut here.
  static constexpr std::size_t kMaxNames = 1000;

  SyncList<std::string> listPatreon{this};

  std::vector<std::string> names() const;
  // Server: the list becomes `names` (at most kMaxNames of them).
  void Fill(const std::vector<std::string>& names);
};

}  // namespace tessera
