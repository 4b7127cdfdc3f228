/*
 * Counts a panel as closed also when an inactive parent hides it.
 */
#include "engine/Panel.hpp"

#include "engine/GameObject.hpp"

namespace tessera {

bool Panel::isOpen() const { return gameObject().activeInHierarchy(); }

}  // namespace tessera
