#pragma once

namespace tessera {

// Lets the window client rest when no one is looking: after a second with no focus, no input
// and nothing moving, frames drop to `idleFps`; any input, the focus or movement brings the
// full rate back on the very next frame.
class IdleFrameGovernor {
 public:
  static constexpr double kSettleSeconds = 1.0;
  double idleFps = 5.0;
  bool enabled = true;

  // Something the player did (a key, the pointer, a touch, the window) this frame.
  void NoteInput() { quietFor_ = 0.0; }
  // Seconds to wait after this frame, given how long it took.
  double Pause(double frameSeconds, bool focused, bool moving);
  bool idle() const { return idle_; }

 private:
  double quietFor_ = 0.0;
  bool idle_ = false;
};

}  // namespace tessera
