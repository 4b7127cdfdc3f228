/*
 * Maps the twelve positions of the equipment window, and item categories, to the 36 equipment
 * slots. Slots() builds one table on first use; SlotOf searches it, while SlotFor reaches the same
 * numbering by arithmetic, so the two must change together.
 */
#include "player/EquipmentLayout.hpp"

#include <string_view>

#include "data/PlayerClass.hpp"

namespace tessera {

namespace {

constexpr std::string_view kOwnCategories[EquipmentLayout::kPerClass] = {"Head", "Chest", "Legs", "Hand",
                                                                         "Hand2", "Foot", "Belt", ""};
constexpr std::string_view kShared[3] = {"Necklace", "Ring", "Bag"};

// Slots 8 to 11 lie between class 0 and the rest, hence the 4: class 1 starts at 8 * 1 + 4 = 12.
int firstOwnSlot(int classIndex) { return classIndex == 0 ? 0 : EquipmentLayout::kPerClass * classIndex + 4; }

}  // namespace

const std::vector<EquipmentSlotInfo>& EquipmentLayout::Slots() {
  static const std::vector<EquipmentSlotInfo> slots = [] {
    std::vector<EquipmentSlotInfo> s(kSlotCount);
    for (int c = 0; c < kClassCount; ++c) {
      for (int i = 0; i < kPerClass; ++i) {
        // The last own slot's category depends on the class, so the table's empty entry is never
        // read.
        std::string_view category = i == kPerClass - 1 ? WeaponCategory(c) : kOwnCategories[i];
        s[static_cast<std::size_t>(firstOwnSlot(c) + i)] = {std::string(category), c};
      }
    }
    s[kShieldSlot] = {"Shield", 0};
    for (int i = 0; i < 3; ++i) s[static_cast<std::size_t>(kSharedFirst + i)] = {std::string(kShared[i]), -1};
    return s;
  }();
  return slots;
}

int EquipmentLayout::SlotFor(int displayPosition, int classIndex) {
  if (displayPosition < 0 || displayPosition >= kDisplayPositions || !IsValidClassIndex(classIndex)) return -1;
  if (displayPosition < kPerClass) return firstOwnSlot(classIndex) + displayPosition;
  if (displayPosition == kShieldSlot) return classIndex == 0 ? kShieldSlot : -1;
  // Positions 9 to 11 equal their slot numbers for every class.
  return displayPosition;
}

int EquipmentLayout::SlotOf(const char* category, int classIndex) {
  const auto& slots = Slots();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const EquipmentSlotInfo& info = slots[i];
    // The shield is attributed to class 0, so other classes get -1 for it.
    if (info.requiredCategory == category && (info.classAttribution == -1 || info.classAttribution == classIndex)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace tessera
