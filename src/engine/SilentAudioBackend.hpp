#pragma once

#include "engine/AudioBackend.hpp"

namespace tessera {

// The backend of a run with no sound device: everything is accepted and nothing is heard.
class SilentAudioBackend : public AudioBackend {
 public:
  void Play(VoiceId, const std::string&, float, bool) override {}
  void PlayOneShot(VoiceId, const std::string&, float) override {}
  void Stop(VoiceId) override {}
  void SetVolume(VoiceId, float) override {}
  void SetPaused(bool) override {}
};

}  // namespace tessera
