#pragma once

#include "engine/LayoutGroup.hpp"

namespace tessera {

// Children from left to right, `spacing` pixels apart.
class HorizontalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  void Arrange() override;
};

}  // namespace tessera
