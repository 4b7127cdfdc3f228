#pragma once

#include <vector>

#include "engine/Component.hpp"

namespace tessera {

class RectTransform;

// Places the shown children that have a RectTransform one after another in child order, late
// in every frame (windows that must measure at once call Arrange themselves). A layout orders;
// it never resizes its own object.
class LayoutGroup : public Component {
 public:
  virtual void Arrange() = 0;

 protected:
  void LateUpdate() override { Arrange(); }
  std::vector<RectTransform*> arrangedChildren() const;
  float ownHeight() const;
  float ownWidth() const;
};

}  // namespace tessera
