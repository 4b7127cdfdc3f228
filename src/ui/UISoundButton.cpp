/*
 * Keeps a mute button in step with the audio system's pause flag, and holds a small switch for a
 * panel's visibility. A click or the bound key goes to Toggle, which flips the flag, saves it as a
 * preference and redraws. The flag itself is the state; the button keeps no copy.
 */
#include "ui/UISoundButton.hpp"

#include "engine/Audio.hpp"
#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Image.hpp"
#include "engine/Preferences.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "ui/KeyBindings.hpp"
#include "ui/UISettings.hpp"
#include "ui/UISkin.hpp"

namespace tessera {

void UISoundButton::Toggle() {
  Audio& audio = Audio::of(game());
  audio.setPaused(!audio.paused());
  // Stored as sound on, the reverse of paused: paused writes 0, playing writes 1.
  game().preferences().SetInt(UISettings::kSound, audio.paused() ? 0 : 1);
  game().preferences().Save();
  Refresh();
}

void UISoundButton::Update() {
  if (KeyBindings::of(game()).Pressed(game(), KeyBindings::Action::ToggleSound)) Toggle();
  // Runs on each update so that a pause flipped elsewhere shows here too.
  Refresh();
}

void UISoundButton::Refresh() {
  const bool on = !Audio::of(game()).paused();
  if (Image* i = picture.get()) i->sprite = on ? soundOn : soundOff;
  if (Text* t = label.get()) {
    const char* want = on ? "Sound" : "Muted";
    if (t->text != want) t->text = want;
  }
}

UISoundButton& UISoundButton::Create(Scene& scene, Transform& parent) {
  const UISkin& skin = UISkin::of(scene.game());
  Button& b = skin.TextButton(scene, parent, "SoundButton", {0, 0, 84, UISkin::kButtonHeight}, "Sound");
  auto& sound = b.gameObject().AddComponent<UISoundButton>();
  for (Transform* child : b.transform().children()) {
    if (auto* t = child->gameObject().GetComponent<Text>()) sound.label = Ref<Text>(t);
  }
  b.onClick.AddListener([ref = Ref<UISoundButton>(&sound)] {
    if (ref) ref->Toggle();
  });
  return sound;
}

void UISwitchButton::EnableDisable() {
  if (GameObject* p = panel.get()) p->SetActive(!p->activeSelf());
}

}  // namespace tessera
