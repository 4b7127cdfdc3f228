#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/UsableItem.hpp"

namespace tessera {

// An outfit piece drawn on the character.
class VisualEquipmentItem : public UsableItem {
 public:
  std::int8_t classType = -1;  // class index, negative = any
  std::string category;
  std::string sprite;  // sprite paths
  std::string spriteDown;
  std::string spriteLeftRight;
  std::string spriteUp;
  std::string hand;
  std::string foot;

  void Read(ContentReader& reader) override;
};

}  // namespace tessera
