#pragma once

#include "engine/Component.hpp"

namespace tessera {

// A mark of an open PvP area; the server makes its tiles PvP (see docs/maps.md).
class OpenPVPZone : public Component {};

}  // namespace tessera
