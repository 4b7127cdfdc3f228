/*
 * Appends each audio request to one public list without playing anything, so a test can check what
 * was asked for and in which order, or count requests of one kind. The list grows until the test
 * clears it.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/AudioBackend.hpp"

namespace tessera {

// A backend for tests: keeps every request in order.
class RecordingAudioBackend : public AudioBackend {
 public:
  enum class Kind { Play, PlayOneShot, Stop, SetVolume, SetPaused };
  // One shape serves all kinds; fields a request doesn't use hold zero, false or an empty clip, as
  // voice does for SetPaused.
  struct Event {
    Kind kind;
    VoiceId voice = 0;
    std::string clip;
    float volume = 0.0f;
    bool flag = false;  // loop for Play, paused for SetPaused
  };

  void Play(VoiceId voice, const std::string& clip, float volume, bool loop) override {
    events.push_back({Kind::Play, voice, clip, volume, loop});
  }
  void PlayOneShot(VoiceId voice, const std::string& clip, float volume) override {
    events.push_back({Kind::PlayOneShot, voice, clip, volume, false});
  }
  void Stop(VoiceId voice) override { events.push_back({Kind::Stop, voice, {}, 0.0f, false}); }
  void SetVolume(VoiceId voice, float volume) override { events.push_back({Kind::SetVolume, voice, {}, volume, false}); }
  void SetPaused(bool paused) override { events.push_back({Kind::SetPaused, 0, {}, 0.0f, paused}); }

  std::size_t count(Kind kind) const {
    std::size_t n = 0;
    for (const Event& e : events) n += e.kind == kind ? 1 : 0;
    return n;
  }

  std::vector<Event> events;
};

}  // namespace tessera
