#pragma once

// The skin lives with the widgets it builds (engine), so the HUD windows of the player layer
// use it too; windows of this layer may keep including it from here.
#include "engine/UISkin.hpp"
