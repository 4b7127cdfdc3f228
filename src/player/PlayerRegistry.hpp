#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/SkillCaster.hpp"
#include "engine/Color.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector2.hpp"
#include "player/NpcServices.hpp"

namespace tessera {

class CameraMMO2D;
class Entity;
class Game;
class GameObject;
class Player;
class SoftPopupPanel;
class UIListPlayer;
class UINpcDialogue;
class ZoneMusic;

// The player's class-wide state for one Game, so a server and its clients can share a process.
// The local player and the online players live in the world's registry; this adds the rest.
class PlayerRegistry {
 public:
  static PlayerRegistry& of(Game& game);
  static PlayerRegistry& current();

  Ref<Player> inspectedPlayer;
  bool spellSelect = false;
  // The spell slot the chosen point is for: the extra spell's button chooses a point for itself.
  int spellSelectOffset = 1;
  Vector2 m_Joystick;
  std::vector<std::string> mutePlayersClient;
  std::int32_t AttributesSpendablePerLevel = 1;

  // Found when the local player starts; any may be missing.
  Ref<CameraMMO2D> cameraMMO2D;
  SoftPopupPanel* uiSoftPopup = nullptr;
  SoftPopupPanel* uiSoftPopupMini = nullptr;
  SoftPopupPanel* textIndicator = nullptr;  // the floating text
  ZoneMusic* musicManager = nullptr;
  UINpcDialogue* npcDialogue = nullptr;
  UIListPlayer* listPlayer = nullptr;

  // What an NPC entity offers; empty: the entity offers nothing.
  std::function<const NpcServices*(const Entity&)> npcServicesOf;
  // The skill effect code fills in and spawns a projectile a player's volley created.
  std::function<void(GameObject& projectile, const ProjectileShot& shot, Player& caster)> onProjectileFired;

  // A mouse click on the current target: the HUD attacks it instead of dropping it (true when
  // a cast was sent). Empty: the click drops the target, as a tap does.
  std::function<bool(Player& player)> castAtTarget;

  // The server's request for an app rating (the shell honours it once per device).
  std::function<void()> triggerRatePopup;

  // The chat's custom line to one player; empty: dropped.
  std::function<void(Player& player, const std::string& text, Color color)> chatMessage;

  // The network manager's settings the player rules read.
  // The respawn points are the scene's Respawner objects.
  std::vector<Vector2> startPositions;
  double combatLogoutDelay = 10.0;
  std::string chosenServerName;
};

}  // namespace tessera
