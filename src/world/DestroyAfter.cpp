/*
 * Schedules the destruction of its own object on start, `seconds` later.
 */
#include "world/DestroyAfter.hpp"

#include "engine/Scene.hpp"

namespace tessera {

void DestroyAfter::Start() { scene().Destroy(gameObject(), seconds); }

}  // namespace tessera
