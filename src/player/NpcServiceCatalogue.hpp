#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "player/NpcServices.hpp"

namespace tessera {

class Log;

// What each NPC of the world offers, by the NPC's name, read from content/npcs/services.json.
// Unknown fields are ignored and a wrong value leaves its field at the default, so one bad
// entry cannot keep the rest from loading.
class NpcServiceCatalogue {
 public:
  // An empty catalogue (with the reason in the log) when the file is missing or unreadable.
  static NpcServiceCatalogue Load(const std::filesystem::path& file, Log& log);
  static NpcServiceCatalogue Parse(std::string_view json, Log& log);

  const NpcServices* Find(std::string_view npcName) const;
  std::size_t size() const { return byName_.size(); }

 private:
  std::unordered_map<std::string, NpcServices> byName_;
};

}  // namespace tessera
