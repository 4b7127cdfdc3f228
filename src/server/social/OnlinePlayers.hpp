#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Ref.hpp"

namespace tessera {

class Player;

// The players in the world on this server, by id and by name (names compare without case, as
// a player typing a whisper would expect).
class OnlinePlayers {
 public:
  void Add(Player& player);
  void Remove(Player& player);
  Player* Find(std::uint32_t id) const;
  Player* FindByName(std::string_view name) const;
  std::vector<Player*> All() const;
  std::size_t size() const { return byId_.size(); }

  static std::string Key(std::string_view name);

 private:
  std::map<std::uint32_t, Ref<Player>> byId_;
  std::map<std::string, std::uint32_t> byName_;
};

}  // namespace tessera
