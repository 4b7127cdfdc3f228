#pragma once

#include "engine/LayoutGroup.hpp"

namespace tessera {

// Children from the top down, `spacing` pixels apart.
class VerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  void Arrange() override;
};

}  // namespace tessera
