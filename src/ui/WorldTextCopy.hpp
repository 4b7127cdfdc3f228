#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Text;

// Every frame the destination text takes the source's text (a shadow under a label).
class WorldTextCopy : public Component {
 public:
  Ref<Text> source;
  Ref<Text> destination;

 protected:
  void LateUpdate() override;
};

}  // namespace tessera
