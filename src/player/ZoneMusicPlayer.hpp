#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "player/ZoneMusic.hpp"

namespace tessera {

class AudioSource;

// The music manager the player calls when its zone changes: one track per kind of zone, the
// field's everywhere else; the same track keeps playing across zones that share it.
class ZoneMusicPlayer : public Component, public ZoneMusic {
 public:
  Ref<AudioSource> source;
  std::string village = "music/village.ogg";
  std::string field = "music/field.ogg";
  std::string dungeon = "music/dungeon.ogg";
  std::string boss = "music/boss.ogg";
  std::string pvp = "music/pvp.ogg";

  const std::string& TrackFor(eZoneType zone) const;
  void PlayZoneMusic(eZoneType zone) override;
};

}  // namespace tessera
