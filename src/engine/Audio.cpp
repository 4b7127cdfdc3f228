/*
 * Holds one game's audio backend, its pause state and its clip lengths, putting the silent backend
 * in place whenever none is given so that backend_ can be dereferenced without a check.
 */
#include "engine/Audio.hpp"

#include <cmath>

#include "engine/Game.hpp"
#include "engine/SilentAudioBackend.hpp"

namespace tessera {

Audio::Audio() : backend_(std::make_unique<SilentAudioBackend>()) {}
Audio::~Audio() = default;

Audio& Audio::of(Game& game) { return game.service<Audio>(); }

void Audio::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  backend_->SetPaused(paused);
}

AudioBackend& Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
  // The pause went to the previous backend, so the new one has to be told.
  if (paused_) backend_->SetPaused(true);
  return *backend_;
}

void Audio::setClipLength(std::string clip, double seconds) {
  // A refused length leaves an earlier one for the clip in place.
  if (!std::isfinite(seconds) || seconds < 0.0) return;
  clipLengths_[std::move(clip)] = seconds;
}

std::optional<double> Audio::clipLength(std::string_view clip) const {
  auto it = clipLengths_.find(clip);
  if (it == clipLengths_.end()) return std::nullopt;
  return it->second;
}

}  // namespace tessera
