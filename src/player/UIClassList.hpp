#pragma once

#include <cstdint>
#include <vector>

#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Image;

// The row of class buttons: the current class's picture is tinted as selected.
class UIClassList : public Component {
 public:
  std::vector<Ref<Image>> images;  // in class order
  Color colorSelected = Color::white();
  Color colorUnselected = Color::FromBytes(110, 110, 110);
  std::int32_t classCache = -1;

  void Refresh();

 protected:
  void Update() override { Refresh(); }
};

}  // namespace tessera
