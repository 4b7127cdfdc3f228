/*
 * Passes an emitter's calls to the backend under one voice, and works out from start time and clip
 * length whether the clip still plays.
 */
#include "engine/AudioSource.hpp"

#include "engine/Audio.hpp"
#include "engine/Game.hpp"

namespace tessera {
namespace {
float clampVolume(float v) { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }  // NaN gives 0
}  // namespace

Audio& AudioSource::audio() const { return Audio::of(game()); }

AudioBackend::VoiceId AudioSource::voice() {
  // 0 means no voice yet; Audio numbers them from 1.
  if (voice_ == 0) voice_ = audio().newVoice();
  return voice_;
}

void AudioSource::setClip(std::string clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
  volume_ = clampVolume(volume);
  if (playing_) audio().backend().SetVolume(voice(), volume_);
}

void AudioSource::Play() {
  if (clip_.empty()) return;
  playing_ = true;
  startedAt_ = game().clock().unscaledTime();
  audio().backend().Play(voice(), clip_, volume_, loop);
}

void AudioSource::Stop() {
  // playing_ stays true after a clip runs out, so a later Stop still reaches the backend.
  if (!playing_) return;
  playing_ = false;
  audio().backend().Stop(voice());
}

void AudioSource::PlayOneShot(const std::string& clip, float volumeScale) {
  if (clip.empty()) return;
  // The product is clamped too: volume 0.5 with scale 3 gives 1.
  audio().backend().PlayOneShot(voice(), clip, clampVolume(volume_ * volumeScale));
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  if (loop) return true;
  auto length = audio().clipLength(clip_);
  // A 2 second clip started at 10 counts as playing until 12.
  return !length || game().clock().unscaledTime() < startedAt_ + *length;
}

}  // namespace tessera
