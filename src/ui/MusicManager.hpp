#pragma once

#include <string>
#include <vector>

#include "data/ZoneFlags.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Scheduler.hpp"
#include "player/ZoneMusic.hpp"

namespace tessera {

class AudioSource;

// One entry of the zone music list: the clip plays where the player's zone flags hold every
// flag of `area` (or, with `outOff`, where they do not).
struct AudioZone {
  bool outOff = false;
  eZoneType area = eZoneType::None;
  std::string clip;
};

// The zone music with its slow cross-fade: on a zone change the last matching entry's clip
// waits while the music fades out (0.002 every 0.1 s), then plays and fades in up to
// `maxVolume`. A zone change in the middle of a fade continues from the current volume.
class MusicManager : public Component, public ZoneMusic {
 public:
  static constexpr double kStepSeconds = 0.1;
  static constexpr float kStep = 0.002f;

  std::vector<AudioZone> audioZones;
  Ref<AudioSource> audioSource;
  float maxVolume = 0.3f;

  void PlayZoneMusic(eZoneType zone) override;
  void UpdateAudioZone();
  static bool Matches(const AudioZone& entry, eZoneType zone);

  const std::string& newAudio() const { return newAudio_; }
  float volume() const { return volume_; }
  bool fading() const;

  // The bundled zone list: fields everywhere, then village, dungeon, PvP, boss and jail, each
  // over the ones before it.
  static std::vector<AudioZone> DefaultZones();
  static MusicManager& Create(class Scene& scene);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void FadeStep();
  void StartFade();

  eZoneType zone_ = eZoneType::None;
  std::string newAudio_;
  float volume_ = 0.0f;
  Scheduler::TimerId fade_ = 0;
};

}  // namespace tessera
