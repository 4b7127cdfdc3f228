#pragma once

namespace tessera {

// Whether the on-screen keyboard covers part of the screen (chat shows a writing indicator).
class ScreenKeyboard {
 public:
  virtual ~ScreenKeyboard() = default;
  virtual bool visible() const = 0;
};

}  // namespace tessera
