#pragma once

#include <array>
#include <cstdint>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "social/PartySystem.hpp"

namespace tessera {

class Button;
class GameObject;
class Scene;
class Slider;
class Text;
class Toggle;

// The party: its window (one row per member with the action the local player may take on it,
// and the master's share switches; P opens it), the always-visible member list on the left of
// the screen while in a party, and the invitation popup shown while an invitation waits.
class UIParty : public Component {
 public:
  static constexpr std::size_t kSlots = PartySystem::Capacity;
  static constexpr std::size_t kHudSlots = 6;

  static UIParty& Create(Scene& scene);
  static UIParty* singleton(Game& game);

  void Toggle();
  // The action of a slot's button as the window shows it: "Dismiss", "Leave", "Kick" or "".
  static const char* ActionFor(std::uint32_t localId, const Party& party, std::size_t slot);

  Ref<GameObject> window;
  Ref<GameObject> hud;
  Ref<GameObject> invitation;
  Ref<Text> countText;
  Ref<Text> invitationText;
  Ref<Text> emptyHint;
  Ref<::tessera::Toggle> shareExperience;
  Ref<::tessera::Toggle> shareGold;
  struct Slot {
    Ref<GameObject> root;
    Ref<Text> name;
    Ref<Text> details;
    Ref<Button> action;
    Ref<Text> actionLabel;
  };
  std::array<Slot, kSlots> slots;
  struct HudSlot {
    Ref<GameObject> root;
    Ref<Text> name;
    Ref<Slider> health;
  };
  std::array<HudSlot, kHudSlots> hudSlots;

 protected:
  void Update() override;

 private:
  void DrawWindow(const Party& party, std::uint32_t me);
  void DrawHud(const Party& party);
  void SlotAction(std::size_t slot);
  Party shown_;
  bool updatingToggles_ = false;
};

}  // namespace tessera
