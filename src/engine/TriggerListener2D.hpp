#pragma once

namespace tessera {

class Collider2D;

// Mixed into a Component that wants to hear about trigger contacts of colliders on its object.
// The physics calls it on every enabled component of both objects of a contact: Enter in the
// evaluation where the overlap begins, Stay in each later one while it lasts, Exit when it ends
// or when either collider is switched off or destroyed.
class TriggerListener2D {
 public:
  virtual ~TriggerListener2D() = default;
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
};

}  // namespace tessera
