/*
 * Loads the common usable-item fields, then the spell settings. Skill and buff names are kept as
 * plain text and are not resolved here.
 */
#include "data/LaunchSpellItem.hpp"

#include "data/ContentReader.hpp"

namespace tessera {

void LaunchSpellItem::Read(ContentReader& r) {
  UsableItem::Read(r);
  ApplySkillDirectly = r.Bool("ApplySkillDirectly", true);
  skill = r.String("skill");
  buff = r.String("buff");
  BuffOnEveryOneServer = r.String("BuffOnEveryOneServer");
  buffOnGuild = r.String("buffOnGuild");
  messageOnUse = r.String("messageOnUse");
  unconsume = r.Bool("unconsume", false);
  notMurderers = r.Bool("notMurderers", false);
}

}  // namespace tessera
