#pragma once

#include <cstdint>
#include <string>

namespace tessera {

// What one equipment slot of a player accepts.
struct EquipmentSlotInfo {
  std::string requiredCategory;
  std::int32_t classAttribution = -1;  // -1: any class
};

}  // namespace tessera
