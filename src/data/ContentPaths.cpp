/*
 * Locates the content root, treating an empty environment variable like an unset one.
 */
#include "data/ContentPaths.hpp"

#include <cstdlib>

namespace tessera {

std::filesystem::path ContentRoot() {
  if (const char* dir = std::getenv("TESSERA_CONTENT_DIR"); dir != nullptr && *dir != '\0') return dir;
  return TESSERA_DEFAULT_CONTENT_DIR;
}

}  // namespace tessera
