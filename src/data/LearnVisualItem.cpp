/*
 * Loads a list of outfit names, then checks in a separate step that each set name is a visual
 * equipment item.
 */
#include "data/LearnVisualItem.hpp"

#include "data/ContentReader.hpp"
#include "data/VisualEquipmentItem.hpp"

namespace tessera {

void LearnVisualItem::Read(ContentReader& r) {
  UsableItem::Read(r);
  // Appends without clearing, so a second Read would add to the list.
  for (auto& name : r.Strings("visualItems")) visualItems.push_back(ItemReference{std::move(name)});
}

void LearnVisualItem::Validate(ContentReader& reader) const {
  for (std::size_t i = 0; i < visualItems.size(); ++i)
    visualItems[i].Check<VisualEquipmentItem>(reader, "visualItems[" + std::to_string(i) + "]", "VisualEquipmentItem");
}

}  // namespace tessera
