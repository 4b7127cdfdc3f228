#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioBackend.hpp"

struct Mix_Chunk;

namespace tessera {

class Audio;
class Log;

// Real sound through SDL2_mixer. Clips are content paths ("sounds/ui/Loot.wav") read once and
// kept; each audio source (voice) plays on its own mixer channel, one-shots on any free one.
// While the sound setting is off, looping clips start paused and one-shots are skipped, so
// turning sound on resumes the music where it was without a burst of old effects.
class MixerAudioBackend : public AudioBackend {
 public:
  static constexpr int kChannels = 32;

  // Null (and a log line) when no audio device can be opened; the caller keeps the silent one.
  static std::unique_ptr<MixerAudioBackend> Open(std::filesystem::path contentRoot, Audio& audio, Log& log);
  ~MixerAudioBackend() override;

  void Play(VoiceId voice, const std::string& clip, float volume, bool loop) override;
  void PlayOneShot(VoiceId voice, const std::string& clip, float volume) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetPaused(bool paused) override;

  // What is sounding now: channels playing and not paused (tests and the overlay read it).
  int audibleChannels() const;
  int loadedClips() const { return static_cast<int>(chunks_.size()); }
  const std::string& driver() const { return driver_; }

 private:
  MixerAudioBackend(std::filesystem::path contentRoot, Audio& audio, Log& log);
  Mix_Chunk* chunk(const std::string& clip);
  int channelOf(VoiceId voice) const;

  std::filesystem::path root_;
  Audio& audio_;
  Log& log_;
  std::string driver_;
  bool paused_ = false;
  std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
  std::map<std::string, bool, std::less<>> missing_;  // logged once
  std::map<VoiceId, int> channels_;
  std::vector<VoiceId> owner_;  // the voice each channel plays for (0: a one-shot or free)
};

}  // namespace tessera
