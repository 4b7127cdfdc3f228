/*
 * Maps a zone to a track and starts it on the audio source, if there is one.
 */
#include "player/ZoneMusicPlayer.hpp"

#include "engine/AudioSource.hpp"

namespace tessera {

const std::string& ZoneMusicPlayer::TrackFor(eZoneType zone) const {
  // The order decides for a zone that matches several kinds: one that is both boss and dungeon
  // plays the boss track.
  if (HasZone(zone, eZoneType::Boss)) return boss;
  if (HasZone(zone, eZoneType::Dungeon)) return dungeon;
  if (HasZone(zone, eZoneType::Pvp)) return pvp;
  if (HasZone(zone, eZoneType::Village)) return village;
  return field;
}

void ZoneMusicPlayer::PlayZoneMusic(eZoneType zone) {
  AudioSource* s = source.get();
  if (s == nullptr) return;
  const std::string& track = TrackFor(zone);
  // The same clip is started again if it has stopped.
  if (s->clip() == track && s->isPlaying()) return;
  s->setClip(track);
  s->Play();
}

}  // namespace tessera
