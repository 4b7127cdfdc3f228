/*
 * Plays looping zone music and changes clips by fading through silence. PlayZoneMusic stores the
 * zone and puts the chosen clip in newAudio_, which starts a repeating timer. Its FadeStep lowers
 * volume_, swaps the clip at 0, raises the volume again and finally cancels the timer. Update
 * drops both clip and fade when there is no local player.
 */
#include "ui/MusicManager.hpp"

#include "engine/AudioSource.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"

namespace tessera {

bool MusicManager::Matches(const AudioZone& entry, eZoneType zone) {
  const bool contains = MaskHasFlag(ToMask(zone), ToMask(entry.area));
  return entry.outOff ? !contains : contains;
}

void MusicManager::Awake() {
  PlayerRegistry& reg = PlayerRegistry::of(game());
  // The first manager to wake registers itself; OnDestroy clears the entry only if it is its own,
  // so removing a second manager leaves the first registered.
  if (reg.musicManager == nullptr) reg.musicManager = this;
  if (AudioSource* s = audioSource.get()) s->setVolume(0.0f);
}

void MusicManager::OnDestroy() {
  game().scheduler().Cancel(fade_);
  PlayerRegistry& reg = PlayerRegistry::of(game());
  if (reg.musicManager == this) reg.musicManager = nullptr;
}

void MusicManager::PlayZoneMusic(eZoneType zone) {
  zone_ = zone;
  UpdateAudioZone();
}

// Runs through the whole list without stopping, so a later match replaces an earlier one's clip.
// With no match, the current music goes on.
void MusicManager::UpdateAudioZone() {
  for (const AudioZone& entry : audioZones) {
    if (!Matches(entry, zone_)) continue;
    newAudio_ = entry.clip;
    StartFade();
  }
}

bool MusicManager::fading() const { return fade_ != 0 && game().scheduler().IsPending(fade_); }

void MusicManager::StartFade() {
  Game& g = game();
  // Keeps a single timer; two would fade at double speed.
  g.scheduler().Cancel(fade_);
  fade_ = g.scheduler().Every(g.clock().time(), kStepSeconds, kStepSeconds, [this] { FadeStep(); }, lifetime());
}

void MusicManager::FadeStep() {
  AudioSource* source = audioSource.get();
  if (!newAudio_.empty()) {
    volume_ -= kStep;
    // From 0.3 the fade out takes about 150 steps, or 15 s. From 0 the first step already falls
    // below zero, so the clip starts at once.
    if (volume_ <= 0.0f) {
      volume_ = 0.0f;
      if (source != nullptr) {
        source->setClip(newAudio_);
        source->loop = true;
        source->setVolume(0.0f);
        source->Play();
      }
      // The empty name turns the following steps from fading out to fading in.
      newAudio_.clear();
    }
  } else if (volume_ <= maxVolume) {
    volume_ += kStep;
  } else {
    game().scheduler().Cancel(fade_);
    fade_ = 0;
  }
  if (source != nullptr) source->setVolume(volume_);
}

void MusicManager::Update() {
  if (Player::localPlayer() != nullptr) return;
  AudioSource* s = audioSource.get();
  if (s == nullptr || s->clip().empty()) return;
  // With the clip empty, the check above returns early in later frames, so this reset runs once.
  s->setClip("");
  // Silence has nothing left to fade out: the next player's music starts from volume 0
  // instead of waiting out a fade of a clip that no longer plays.
  game().scheduler().Cancel(fade_);
  fade_ = 0;
  newAudio_.clear();
  volume_ = 0.0f;
  s->setVolume(0.0f);
}

std::vector<AudioZone> MusicManager::DefaultZones() {
  return {{false, eZoneType::None, "sounds/music/Field.wav"},     {false, eZoneType::Village, "sounds/music/Village.wav"},
          {false, eZoneType::Dungeon, "sounds/music/Dungeon.wav"}, {false, eZoneType::Pvp, "sounds/music/Pvp.wav"},
          {false, eZoneType::Boss, "sounds/music/Boss.wav"},       {false, eZoneType::Jail, "sounds/music/Jail.wav"}};
}

MusicManager& MusicManager::Create(Scene& scene) {
  GameObject& o = scene.CreateObject("MusicManager");
  auto& source = o.AddComponent<AudioSource>();
  source.loop = true;
  source.setVolume(0.0f);
  auto& music = o.AddComponent<MusicManager>();
  music.audioSource = Ref<AudioSource>(&source);
  music.audioZones = DefaultZones();
  return music;
}

}  // namespace tessera
