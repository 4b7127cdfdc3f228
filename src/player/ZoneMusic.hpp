#pragma once

#include "data/ZoneFlags.hpp"

namespace tessera {

// The music manager as the player sees it: it picks the music of the zone the player is in.
class ZoneMusic {
 public:
  virtual ~ZoneMusic() = default;
  virtual void PlayZoneMusic(eZoneType zone) = 0;
};

}  // namespace tessera
