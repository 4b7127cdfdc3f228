#pragma once

#include "platform/ScreenKeyboard.hpp"

namespace tessera {

// A desktop has a real keyboard: the on-screen one is never shown unless a test says so.
class LocalScreenKeyboard final : public ScreenKeyboard {
 public:
  bool visible() const override { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }

 private:
  bool visible_ = false;
};

}  // namespace tessera
