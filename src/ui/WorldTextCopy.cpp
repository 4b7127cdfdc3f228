/*
 * Copies the string only when it differs, and skips the frame while either text is gone.
 */
#include "ui/WorldTextCopy.hpp"

#include "engine/Text.hpp"

namespace tessera {

void WorldTextCopy::LateUpdate() {
  Text* from = source.get();
  Text* to = destination.get();
  if (from != nullptr && to != nullptr && to->text != from->text) to->text = from->text;
}

}  // namespace tessera
