/*
 * Settles an entry's name on first request: a blank name is replaced by the resource name and
 * kept, so a resource name set later has no effect.
 */
#include "data/ScriptableObjectNonAlloc.hpp"

#include <algorithm>
#include <cctype>

namespace tessera {
namespace {
bool IsNullOrWhiteSpace(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

const std::string& ScriptableObjectNonAlloc::name() const {
  if (IsNullOrWhiteSpace(cachedName)) cachedName = resourceName_;
  return cachedName;
}

}  // namespace tessera
