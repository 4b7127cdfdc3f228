#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class AudioSource;

// A button's or window's sound: PlaySound sets the source to the clip, no looping, and plays.
class SFXPlay : public Component {
 public:
  std::string clip;
  Ref<AudioSource> audioSource;  // empty: the one on this object
  void PlaySound();
};

// The same, played each time its object is shown.
class SFXPlayOnEnable : public SFXPlay {
 protected:
  void OnEnable() override { PlaySound(); }
};

// Plays its audio source when its object is shown; without one, the scene's "OnEnableSound".
class SoundOnEnable : public Component {
 public:
  Ref<AudioSource> audioSource;

 protected:
  void OnEnable() override;
};

}  // namespace tessera
