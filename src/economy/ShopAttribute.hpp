#pragma once

#include <cstdint>
#include <string>

namespace tessera {

// One store product line: its name, the gems it gives and the bonus gems on top.
struct ShopAttribute {
  std::string name;
  std::int32_t amount = 0;
  std::int32_t bonus = 0;

  bool operator==(const ShopAttribute&) const = default;
};

}  // namespace tessera
