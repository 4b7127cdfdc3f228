#pragma once

#include <cstdint>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Text;

// One class button: it asks the server to play that class.
class UISetClass : public Component {
 public:
  std::uint8_t classId = 0;
  Ref<Text> text;

  void Press();
};

}  // namespace tessera
