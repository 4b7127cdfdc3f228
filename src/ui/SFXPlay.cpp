/*
 * The sound components look for an AudioSource at the moment of playing, taking a set reference
 * first and a fallback second, and stay silent when neither yields one.
 */
#include "ui/SFXPlay.hpp"

#include "engine/AudioSource.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"

namespace tessera {

void SFXPlay::PlaySound() {
  AudioSource* source = audioSource ? audioSource.get() : gameObject().GetComponent<AudioSource>();
  // With an empty clip the source keeps the clip it had.
  if (source == nullptr || clip.empty()) return;
  source->setClip(clip);
  source->loop = false;
  source->Play();
}

void SoundOnEnable::OnEnable() {
  AudioSource* source = audioSource.get();
  if (source == nullptr) {
    if (GameObject* shared = scene().Find("OnEnableSound")) source = shared->GetComponent<AudioSource>();
  }
  if (source != nullptr) source->Play();
}

}  // namespace tessera
