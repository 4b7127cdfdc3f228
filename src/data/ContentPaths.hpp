#pragma once

#include <filesystem>

namespace tessera {

// The folder holding the game's content (catalogues under one folder each, maps, templates):
// $TESSERA_CONTENT_DIR when set, else the content/ folder of the source tree this was built from.
std::filesystem::path ContentRoot();

}  // namespace tessera
