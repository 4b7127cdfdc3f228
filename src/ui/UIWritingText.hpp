#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Scheduler.hpp"

namespace tessera {

class Text;

// Typing dots: when shown the text starts empty and gains a dot every second up to four,
// then starts again from none. Hiding stops the cycle.
class UIWritingText : public Component {
 public:
  static constexpr double kStepSeconds = 1.0;
  Ref<Text> text;  // empty: the Text on this object

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Step();
  Text* target() const;
  Scheduler::TimerId timer_ = 0;
};

}  // namespace tessera
