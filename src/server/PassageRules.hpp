#pragma once

#include <cstdint>
#include <string>

#include "engine/Vector2.hpp"

namespace tessera {

class DoorKey;
class DoorTimer;
class Entity;
class Player;
class ScriptableItem;
class Teleporter;

// The server's rules of doors and teleporters: who may pass, what a refusal says, the key used
// up, the player taken across. A refusal names the first condition that fails.
class PassageRules {
 public:
  static constexpr std::uint8_t kRefusalRed = 214, kRefusalGreen = 68, kRefusalBlue = 43;

  // Empty when the player may pass now.
  static std::string DoorRefusal(const DoorKey& door, const Player& player, double now);
  static std::string DoorTimerRefusal(const DoorTimer& door, const Player& player);
  static std::string TeleporterRefusal(const Teleporter& teleporter, const Player& player);

  // The player's standing: 0 for an innocent, minus its murder level for a player killer.
  static std::int32_t Honor(const Player& player);
  static std::int32_t CountOf(const Player& player, const ScriptableItem& item);
  // Takes one from the first stack of the item; false when the player holds none.
  static bool UseOne(Player& player, const ScriptableItem& item);
  static bool HasBuff(const Player& player, std::string_view buffName);
  static bool Fighting(const Entity& entity);

  // The whole passage of a player stepping on one of them: refuse with the text, or use the key
  // and take the player across. A player arriving through a passage starts nothing on its way.
  static void Door(DoorKey& door, Entity& entity);
  static void DoorTimerPass(DoorTimer& door, Entity& entity);
  static void TeleporterPass(Teleporter& teleporter, Entity& entity);

 private:
  static void Refuse(Player& player, const std::string& text);
  static void Cross(Player& player, Vector2 to);
  static bool passing_;
};

}  // namespace tessera
