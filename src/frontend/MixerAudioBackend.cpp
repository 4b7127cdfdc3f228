/*
 * Maps the engine's voices onto a fixed set of SDL_mixer channels and loads each clip on its first
 * use. A voice holds a channel only while two records agree: channels_ leads from voice to
 * channel, and owner_ leads from channel back to voice. A channel can therefore pass to another
 * sound without the old voice being told, because its stale entry simply stops matching. Play,
 * Stop and SetVolume rely on that lookup, while one-shots only clear the owner.
 */
#include "frontend/MixerAudioBackend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/Audio.hpp"
#include "engine/Log.hpp"

namespace tessera {

namespace {

int MixVolume(float volume) {
  // std::clamp would let a NaN through to lround, so non-finite volumes become silence. With
  // MIX_MAX_VOLUME at 128, 0.5 gives 64.
  if (!std::isfinite(volume)) return 0;
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Clip names are content paths; nothing may climb out of the content folder.
bool SafeClip(const std::string& clip) {
  // The dot test looks at the text, not at path parts, so a name like "a..b.wav" is refused too.
  if (clip.empty() || clip.size() > 256 || clip.front() == '/') return false;
  return clip.find("..") == std::string::npos && clip.find('\\') == std::string::npos;
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::filesystem::path contentRoot, Audio& audio, Log& log) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log.warnf("No sound: {}", SDL_GetError());
    return nullptr;
  }
  // At 22050 frames a second, a buffer of 1024 frames adds about 46 ms of delay.
  if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
    log.warnf("No sound: {}", Mix_GetError());
    // Balances the SDL_InitSubSystem above, since no backend will exist whose destructor could do
    // it.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  // The constructor is private, so std::make_unique could not call it.
  auto backend = std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(std::move(contentRoot), audio, log));
  const char* driver = SDL_GetCurrentAudioDriver();
  backend->driver_ = driver != nullptr ? driver : "";
  log.infof("Sound on '{}' ({} channels)", backend->driver_, kChannels);
  return backend;
}

MixerAudioBackend::MixerAudioBackend(std::filesystem::path contentRoot, Audio& audio, Log& log)
    : root_(std::move(contentRoot)), audio_(audio), log_(log), owner_(kChannels, 0) {}

MixerAudioBackend::~MixerAudioBackend() {
  // Channels are silenced before their chunks are freed, and the device is closed before its
  // subsystem, the reverse of Open.
  Mix_HaltChannel(-1);
  for (auto& [name, c] : chunks_) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::chunk(const std::string& clip) {
  if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
  // A clip that failed once is not tried again, so a bad name costs one load and one log line.
  if (missing_.count(clip) != 0) return nullptr;
  Mix_Chunk* c = SafeClip(clip) ? Mix_LoadWAV((root_ / clip).string().c_str()) : nullptr;
  if (c == nullptr) {
    log_.warnf("Sound '{}' not loaded: {}", clip, SafeClip(clip) ? Mix_GetError() : "not a content path");
    missing_[clip] = true;
    return nullptr;
  }
  chunks_[clip] = c;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) != 0 && frequency > 0 && channels > 0) {
    // Mix_LoadWAV has already converted the samples to the device's format, so alen is measured
    // against that and not the file's own. At 22050 Hz, 2 channels and 16 bits this is 88200 bytes
    // a second, and a chunk of 44100 bytes lasts 0.5 s.
    const double bytesPerSecond = static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    audio_.setClipLength(clip, static_cast<double>(c->alen) / bytesPerSecond);
  }
  return c;
}

int MixerAudioBackend::channelOf(VoiceId voice) const {
  auto it = channels_.find(voice);
  if (it == channels_.end()) return -1;
  const int ch = it->second;
  // The entry may be stale: once a one-shot or another voice has taken the channel, owner_ differs
  // and the voice counts as having none.
  return ch >= 0 && ch < kChannels && owner_[static_cast<std::size_t>(ch)] == voice ? ch : -1;
}

void MixerAudioBackend::Play(VoiceId voice, const std::string& clip, float volume, bool loop) {
  // Comes before the load, so the voice's previous sound ends even when the new clip is missing,
  // and a voice never holds two channels.
  Stop(voice);
  Mix_Chunk* c = chunk(clip);
  if (c == nullptr) return;
  // A one-shot must be able to reuse the channel later without the voice taking it back.
  const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  // Mix_PlayChannel gives -1 when no channel is free; the voice then stays without one.
  if (ch < 0 || ch >= kChannels) return;
  Mix_Volume(ch, MixVolume(volume));
  if (paused_) Mix_Pause(ch);
  owner_[static_cast<std::size_t>(ch)] = voice;
  channels_[voice] = ch;
}

void MixerAudioBackend::PlayOneShot(VoiceId, const std::string& clip, float volume) {
  if (paused_) return;
  Mix_Chunk* c = chunk(clip);
  if (c == nullptr) return;
  // Never steal a channel a voice holds (the music, a step loop).
  for (int ch = 0; ch < kChannels; ++ch) {
    // A paused channel also counts as playing, so a paused voice keeps its place.
    if (Mix_Playing(ch) != 0) continue;
    // Drops the claim of a voice whose clip ended here; otherwise its later Stop would cut off
    // this one-shot.
    owner_[static_cast<std::size_t>(ch)] = 0;
    if (Mix_PlayChannel(ch, c, 0) == ch) Mix_Volume(ch, MixVolume(volume));
    return;
  }
}

void MixerAudioBackend::Stop(VoiceId voice) {
  const int ch = channelOf(voice);
  // Erased even when the channel was lost, so stale entries do not pile up.
  channels_.erase(voice);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  owner_[static_cast<std::size_t>(ch)] = 0;
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume) {
  if (const int ch = channelOf(voice); ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

void MixerAudioBackend::SetPaused(bool paused) {
  paused_ = paused;
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

int MixerAudioBackend::audibleChannels() const {
  int n = 0;
  for (int ch = 0; ch < kChannels; ++ch) n += Mix_Playing(ch) != 0 && Mix_Paused(ch) == 0 ? 1 : 0;
  return n;
}

}  // namespace tessera
