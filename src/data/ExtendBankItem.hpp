#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/UsableItem.hpp"

namespace tessera {

// Grows the bank; the game server decides its use.
class ExtendBankItem : public UsableItem {
 public:
  std::int32_t extendValue = 0;

  void Read(ContentReader& reader) override;
};

}  // namespace tessera
