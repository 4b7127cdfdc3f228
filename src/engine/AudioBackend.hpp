#pragma once

#include <cstdint>
#include <string>

namespace tessera {

// Where sound goes. The engine tells it what each audio source does; the frontend fills it with
// a mixer, headless runs use a silent one, tests a recording one. A voice is one audio source.
class AudioBackend {
 public:
  using VoiceId = std::uint64_t;

  virtual ~AudioBackend() = default;
  virtual void Play(VoiceId voice, const std::string& clip, float volume, bool loop) = 0;
  virtual void PlayOneShot(VoiceId voice, const std::string& clip, float volume) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  // The global pause: every voice falls silent and resumes where it was.
  virtual void SetPaused(bool paused) = 0;
};

}  // namespace tessera
