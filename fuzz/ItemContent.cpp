// Feeds arbitrary bytes to the item loader as one content file, then exercises every derived value
// of whatever it built: nothing may crash, overflow or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/BoxItem.hpp"
#include "data/EquipmentItem.hpp"
#include "data/Item.hpp"
#include "data/ScriptableItem.hpp"
#include "engine/Log.hpp"

namespace {

void Exercise(const tessera::ScriptableItem& t) {
  using namespace tessera;
  Item item(t);
  for (std::uint32_t level : {0u, 1u, 99u, 0xFFFFFFFFu}) {
    for (std::uint8_t rarety : {std::uint8_t{0}, std::uint8_t{4}, std::uint8_t{255}}) {
      item.SetLevel(level);
      item.SetRarety(rarety);
      (void)item.GetOrideconPriceCraft();
      if (const auto* e = dynamic_cast<const EquipmentItem*>(&t)) {
        (void)e->GetToolTip(rarety, level, rarety);
        (void)e->GetArmorBonus(rarety, level);
        (void)e->GetAttackBonus(rarety, level);
      }
    }
  }
  if (const auto* box = dynamic_cast<const BoxItem*>(&t)) {
    for (float v : {0.0f, 0.5f, 1.0f}) (void)box->PrizeFor(v);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    tessera::Log::process().setEcho(false);
    return true;
  }();
  (void)quiet;
  auto& catalogue = tessera::ScriptableItem::catalogue();
  catalogue.LoadFromText("items/fuzz.json", std::string(reinterpret_cast<const char*>(data), size));
  if (catalogue.built()) {
    for (const tessera::ScriptableItem* t : catalogue.all()) Exercise(*t);
  }
  tessera::Log::process().clearCapture();
  return 0;
}
