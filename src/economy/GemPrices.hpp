#pragma once

#include <cstdint>

namespace tessera {

// What the purchases paid in gems cost, the same in the window and on the server (which alone
// decides): a bank slot, a stall slot, 30 days of VIP time, a rename, the three name colours.
struct GemPrices {
  static constexpr std::int64_t kBankSlot = 400;
  static constexpr std::int64_t kMerchantSlot = 250;
  static constexpr std::int64_t kVip = 300;
  static constexpr double kVipSeconds = 30.0 * 86400.0;
  static constexpr std::int64_t kRename = 100;
  static constexpr std::int64_t kNameColor[4] = {0, 200, 500, 1000};
};

}  // namespace tessera
