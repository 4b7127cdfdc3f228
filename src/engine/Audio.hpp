#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/AudioBackend.hpp"

namespace tessera {

class Game;

// The sound of one Game: its backend (silent until the frontend gives one), the global pause
// that the sound setting drives, and the clip lengths that tell when a clip has played out.
class Audio {
 public:
  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  static Audio& of(Game& game);

  bool paused() const { return paused_; }
  void setPaused(bool paused);

  AudioBackend& backend() { return *backend_; }
  // Replaces the backend; nullptr goes back to the silent one. Returns the new backend.
  AudioBackend& setBackend(std::unique_ptr<AudioBackend> backend);

  // A clip without a known length plays until it is stopped.
  void setClipLength(std::string clip, double seconds);
  std::optional<double> clipLength(std::string_view clip) const;

  AudioBackend::VoiceId newVoice() { return nextVoice_++; }

 private:
  std::unique_ptr<AudioBackend> backend_;
  std::map<std::string, double, std::less<>> clipLengths_;
  AudioBackend::VoiceId nextVoice_ = 1;
  bool paused_ = false;
};

}  // namespace tessera
