#pragma once

#include <string>

#include "engine/AudioBackend.hpp"
#include "engine/Component.hpp"

namespace tessera {

class Audio;

// A sound emitter on an object: one clip that plays, loops or stops, plus one-shot effects that
// overlap it. Switching the component off stops it.
class AudioSource : public Component {
 public:
  const std::string& clip() const { return clip_; }
  // Changing the clip stops what was playing, the way a new tape stops the old one.
  void setClip(std::string clip);
  bool loop = false;
  float volume() const { return volume_; }
  void setVolume(float volume);  // clamped to [0, 1]

  void Play();  // restarts the clip from the beginning; nothing without a clip
  void Stop();
  void PlayOneShot(const std::string& clip, float volumeScale = 1.0f);
  // Playing until stopped, or until a clip of known length has played out.
  bool isPlaying() const;

  AudioBackend::VoiceId voice();

 protected:
  void OnDisable() override { Stop(); }

 private:
  Audio& audio() const;

  std::string clip_;
  float volume_ = 1.0f;
  bool playing_ = false;
  double startedAt_ = 0.0;  // unscaled time of the Game clock
  AudioBackend::VoiceId voice_ = 0;
};

}  // namespace tessera
