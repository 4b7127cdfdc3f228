/*
 * Names the entity states as text and tests whether a string is one of them.
 */
#pragma once

#include <string_view>

namespace tessera::EntityState {

// The states an entity's replicated `state` holds; only the server changes them.
inline constexpr std::string_view Idle = "IDLE";
inline constexpr std::string_view Moving = "MOVING";
inline constexpr std::string_view Casting = "CASTING";
inline constexpr std::string_view Stunned = "STUNNED";
inline constexpr std::string_view Dead = "DEAD";
inline constexpr std::string_view Trading = "TRADING";
inline constexpr std::string_view Crafting = "CRAFTING";

// IsKnown searches this array, so a new constant must be added here too.
inline constexpr std::string_view All[] = {Idle, Moving, Casting, Stunned, Dead, Trading, Crafting};

// The match is exact: "idle" and an empty string are both unknown.
constexpr bool IsKnown(std::string_view state) {
  for (std::string_view s : All) {
    if (s == state) return true;
  }
  return false;
}

}  // namespace tessera::EntityState
