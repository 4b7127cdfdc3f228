#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/UsableItem.hpp"

namespace tessera {

// Grants a title; the game server decides its use.
class LearnTitleItem : public UsableItem {
 public:
  std::string title;

  void Read(ContentReader& reader) override;
};

}  // namespace tessera
