/*
 * Turns a JSON list of NPC entries into a lookup table by NPC name. Load reads the file and hands
 * its text to Parse, which has servicesOf fill one NpcServices per named entry. Problems with the
 * file or an entry's name are logged, while an unreadable field silently keeps its default.
 */
#include "player/NpcServiceCatalogue.hpp"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Log.hpp"

namespace tessera {

namespace {

using nlohmann::json;

template <class T>
void read(const json& entry, const char* key, T& out) {
  auto it = entry.find(key);
  if (it == entry.end()) return;
  try {
    // A failed conversion throws before the assignment, so `out` keeps its earlier value.
    out = it->get<T>();
  } catch (const json::exception&) {
  }
}

NpcServices servicesOf(const json& e) {
  NpcServices s;
  read(e, "sellsItems", s.sellsItems);
  if (auto sale = e.find("saleItems"); sale != e.end() && sale->is_array()) {
    for (const json& entry : *sale) {
      NpcSaleEntry item;
      if (!entry.is_object()) continue;
      read(entry, "item", item.item);
      read(entry, "amount", item.amount);
      // An entry without an amount counts as 1; one with amount 0 or no item name is dropped.
      if (!item.item.empty() && item.amount >= 1) s.saleItems.push_back(item);
    }
    // A usable sale list makes the NPC a seller even if its sellsItems field is false.
    s.sellsItems = s.sellsItems || !s.saleItems.empty();
  }
  read(e, "craftManagement", s.craftManagement);
  read(e, "bank", s.bank);
  read(e, "craft", s.craft);
  read(e, "serverList", s.serverList);
  // Starting at -1 leaves merchantPlace unset when the field is missing, unreadable or negative,
  // while 0 is a valid place.
  std::int32_t place = -1;
  read(e, "merchantPlace", place);
  if (place >= 0) s.merchantPlace = place;
  read(e, "rename", s.rename);
  read(e, "grade", s.grade);
  read(e, "pvp", s.pvp);
  read(e, "patreon", s.patreon);
  read(e, "patreonList", s.patreonList);
  read(e, "guild", s.guild);
  read(e, "SmithRecyclelvlMin", s.SmithRecyclelvlMin);
  read(e, "SmithRecyclelvlMax", s.SmithRecyclelvlMax);
  read(e, "SmithUpdatelvlMin", s.SmithUpdatelvlMin);
  read(e, "SmithUpdatelvlMax", s.SmithUpdatelvlMax);
  read(e, "delivery", s.delivery);
  read(e, "auctionhouse", s.auctionhouse);
  if (auto t = e.find("teleportTo"); t != e.end() && t->is_object()) {
    NpcDestination d;
    read(*t, "name", d.name);
    read(*t, "x", d.position.x);
    read(*t, "y", d.position.y);
    s.teleportTo = d;
  }
  return s;
}

}  // namespace

NpcServiceCatalogue NpcServiceCatalogue::Load(const std::filesystem::path& file, Log& log) {
  std::ifstream in(file);
  if (!in) {
    log.warn("NPC services: cannot read " + file.string());
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), log);
}

NpcServiceCatalogue NpcServiceCatalogue::Parse(std::string_view text, Log& log) {
  NpcServiceCatalogue out;
  // With exceptions off, malformed JSON yields a discarded value, which is no array and takes the
  // same exit as a wrong top-level type.
  const json doc = json::parse(text, nullptr, false);
  if (!doc.is_array()) {
    log.warn("NPC services: the file is not a JSON list");
    return out;
  }
  for (const json& entry : doc) {
    std::string name;
    if (entry.is_object()) read(entry, "npc", name);
    if (name.empty()) {
      log.warn("NPC services: an entry without an \"npc\" name is skipped");
      continue;
    }
    // A repeated name replaces the earlier entry whole; the two are not merged.
    out.byName_[name] = servicesOf(entry);
  }
  return out;
}

// The pointer leads into the catalogue's own map, so it must not outlive the catalogue.
const NpcServices* NpcServiceCatalogue::Find(std::string_view npcName) const {
  auto it = byName_.find(std::string(npcName));
  return it == byName_.end() ? nullptr : &it->second;
}

}  // namespace tessera
