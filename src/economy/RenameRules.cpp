/*
 * Tells server-given names from chosen ones and checks a new name's length in bytes.
 */
#include "economy/RenameRules.hpp"

#include <algorithm>

namespace tessera {

bool RenameRules::IsGivenName(std::string_view name) {
  if (name.find('#') != std::string_view::npos) return true;
  // A bare "Hero" is ruled out here, because all_of over no characters answers true.
  if (!name.starts_with("Hero") || name.size() == 4) return false;
  return std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string RenameRules::SizeProblem(std::string_view name) {
  return name.size() < kMinLength || name.size() > kMaxLength ? "Bad name size" : "";
}

}  // namespace tessera
