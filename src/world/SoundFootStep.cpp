/*
 * Plays a looping step sound for as long as an entity walks. Attach builds a child object holding
 * the source and this component; LateUpdate then compares movement with playback and starts or
 * stops the loop when they differ.
 */
#include "world/SoundFootStep.hpp"

#include <algorithm>

#include "engine/AudioSource.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "world/Entity.hpp"
#include "world/MovementManager.hpp"

namespace tessera {

SoundFootStep& SoundFootStep::Attach(GameObject& object, Entity& entity) {
  GameObject& steps = object.scene().CreateObject("Footsteps", &object.transform());
  auto& source = steps.AddComponent<AudioSource>();
  source.setClip(kStepClip);
  source.loop = true;
  auto& foot = steps.AddComponent<SoundFootStep>();
  foot.entity = Ref<Entity>(&entity);
  foot.audioSource = Ref<AudioSource>(&source);
  return foot;
}

void SoundFootStep::LateUpdate() {
  Entity* e = entity.get();
  AudioSource* source = audioSource.get();
  if (e == nullptr || source == nullptr) return;
  const MovementManager* move = e->movementManager.get();
  // Dead entities make no steps, even if their movement still reports motion.
  isMoving = move != nullptr && move->IsMoving() && e->health() > 0;
  const bool playing = source->isPlaying();
  if (isMoving && !playing) {
    // Distance 0 gives 0.4, 5 gives 0.2, and 10 or more gives silence. The volume is set only when
    // the loop starts, not during a walk.
    source->setVolume(std::max(0.0f, 1.0f - distance / kHearing) * kVolume);
    source->Play();
  } else if (!isMoving && playing) {
    source->Stop();
  }
}

}  // namespace tessera
