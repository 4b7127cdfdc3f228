#pragma once

#include <cstdint>

namespace tessera {

class Scene;
class Transform;
struct ObjectTemplate;

// Helpers every window uses.
class UIUtils {
 public:
  // Keeps exactly `amount` row objects under `parent`: makes the missing ones from the template
  // (each keeps the template's local layout) and destroys the surplus from the last one down.
  // Surplus rows leave the parent at once, though they are destroyed only at the end of the
  // frame, so that the window filling the first `amount` children right after never meets a
  // row on its way out, even when it balances twice in one frame.
  static void BalancePrefabs(const ObjectTemplate& rowTemplate, std::int32_t amount, Transform& parent);

  // True while any text field of the scene has the keyboard focus.
  static bool AnyInputActive(const Scene& scene);
};

}  // namespace tessera
