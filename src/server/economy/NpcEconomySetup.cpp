/*
 * Looks up a spawned NPC by its object name in a catalogue and overwrites its shop, smith and
 * service fields with the entry found; an NPC without an entry keeps what it had.
 */
#include "server/economy/NpcEconomySetup.hpp"

#include "data/ContentPaths.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "player/NpcServiceCatalogue.hpp"
#include "world/Npc.hpp"
#include "world/PatreonList.hpp"

namespace tessera {

void NpcEconomySetup::Apply(Npc& npc) {
  // Loaded by the first call and kept for the whole process, so later changes to the file are not
  // seen.
  static const NpcServiceCatalogue catalogue =
      NpcServiceCatalogue::Load(ContentRoot() / "npcs" / "services.json", npc.game().log());
  const NpcServices* s = catalogue.Find(npc.gameObject().name());
  if (s == nullptr) return;
  // Cleared first, so applying twice does not list the goods twice.
  npc.saleItems.clear();
  for (const NpcSaleEntry& e : s->saleItems) npc.saleItems.push_back({ItemReference{e.item}, e.amount});
  npc.craft = s->craft;
  npc.rename = s->rename;
  npc.grade = s->grade;
  npc.SmithUpdatelvlMin = s->SmithUpdatelvlMin;
  npc.SmithUpdatelvlMax = s->SmithUpdatelvlMax;
  npc.SmithRecyclelvlMin = s->SmithRecyclelvlMin;
  npc.SmithRecyclelvlMax = s->SmithRecyclelvlMax;
  npc.patreon = s->patreon;
  if (auto* list = npc.GetComponent<PatreonList>(); list != nullptr && s->patreon) list->Fill(s->patreonList);
}

}  // namespace tessera
