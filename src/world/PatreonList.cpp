/*
 * Moves a capped list of names between plain vectors and a SyncList: Fill replaces the whole list,
 * names() returns an independent copy.
 */
#include "world/PatreonList.hpp"

namespace tessera {

std::vector<std::string> PatreonList::names() const {
  std::vector<std::string> out;
  out.reserve(listPatreon.size());
  for (const std::string& n : listPatreon) out.push_back(n);
  return out;
}

void PatreonList::Fill(const std::vector<std::string>& names) {
  listPatreon.Clear();
  for (std::size_t i = 0; i < names.size() && i < kMaxNames; ++i) listPatreon.Add(names[i]);
}

}  // namespace tessera
