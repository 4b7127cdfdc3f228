#pragma once

#include "data/ScriptableItem.hpp"

namespace tessera {

// Ammunition a weapon may require; not usable.
class AmmoItem : public ScriptableItem {
 public:
  void Read(ContentReader& reader) override;
};

}  // namespace tessera
