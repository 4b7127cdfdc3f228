#include "data/ItemSlot.hpp"

#include <algorithm>

namespace tessera {

std::int32_t ItemSlot::DecreaseAmount(std::int32_t n) {
  const std::int32_t removed = std::clamp(n, 0, std::max(0, amount));
  amount -= removed;
  return removed;
}

std::int32_t ItemSlot::IncreaseAmount(std::int32_t n) {
  // Room is never negative: a slot already holding more than maxStack neither grows nor shrinks.
  const std::int64_t room = std::max<std::int64_t>(0, static_cast<std::int64_t>(item.maxStack()) - amount);
  const auto added = static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, room));
  amount += added;
  return added;
}

}  // namespace tessera
