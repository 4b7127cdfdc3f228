/*
 * Drives the window for the player held in PlayerRegistry's inspectedPlayer. That reference is the
 * only record of an ongoing inspection: each update Refresh derives the window's visibility,
 * buttons and texts from it, and uninspectPlayer ends the inspection by clearing it. Buttons
 * appear according to which callbacks other windows have filled in, and Act runs such a callback
 * on the inspected player.
 */
#include "player/UIInspect.hpp"

#include "engine/Button.hpp"

#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"

namespace tessera {

std::string UIInspect::Description(const std::string& name, std::int32_t level) {
  const std::string lv = "lv." + std::to_string(level);
  return name.find('#') == std::string::npos ? name + " " + lv : lv;
}

std::string UIInspect::GuildLine(const std::string& guild, std::uint32_t rank) {
  // Without a guild the line is empty whatever the rank says.
  if (guild.empty()) return "";
  if (rank == 1) return guild + " - Officer";
  if (rank == 2) return guild + " - Master";
  return guild;
}

void UIInspect::Refresh() {
  Player* local = Player::localPlayer();
  Player* inspected = PlayerRegistry::of(game()).inspectedPlayer.get();
  // The death panel has the screen to itself.
  const bool shown = local != nullptr && inspected != nullptr && local->health() > 0;
  if (GameObject* p = panel.get()) p->SetActive(shown);
  if (!shown) return;
  const bool self = inspected == local;
  if (GameObject* g = panelSelf.get()) g->SetActive(self);
  if (GameObject* g = panelOther.get()) g->SetActive(!self);
  if (GameObject* g = m_ButtonTrade.get()) {
    g->SetActive(onTrade && !self);
    // An unset canTrade allows the trade; a set one that refuses leaves the button visible but not
    // pressable.
    if (auto* b = g->GetComponent<Button>()) b->interactable = !canTrade || canTrade(*inspected);
  }
  // The first four need only their callback. The guild invite also needs canGuildInvite to be set
  // and to accept this player, so here an unset check hides the button.
  const std::pair<const Ref<GameObject>*, bool> buttons[] = {
      {&m_ButtonParty, static_cast<bool>(onParty)},
      {&m_ButtonMessage, static_cast<bool>(onMessage)},
      {&m_ButtonAddFriend, static_cast<bool>(onAddFriend)},
      {&m_ButtonIgnore, static_cast<bool>(onIgnore)},
      {&m_ButtonGuildInvite, onGuildInvite && canGuildInvite && canGuildInvite(*inspected)},
  };
  for (const auto& [button, on] : buttons) {
    // None of these actions applies to oneself, so inspecting the local player hides them all.
    if (GameObject* g = button->get()) g->SetActive(on && !self);
  }
  const std::string& name = inspected->nameShow.get().empty() ? inspected->name() : inspected->nameShow.get();
  if (Text* t = m_Description.get()) t->text = Description(name, inspected->level());
  if (Text* t = guildName.get()) t->text = GuildLine(inspected->guild.get(), inspected->guildRank.get());
}

void UIInspect::Walk() {
  Player* local = Player::localPlayer();
  Player* inspected = PlayerRegistry::of(game()).inspectedPlayer.get();
  // The position is read once, before the inspection ends, so the walk goes to where the player
  // stood at the press.
  if (local != nullptr && inspected != nullptr && inspected != local) local->CmdSetNewDestination(inspected->position2D());
  uninspectPlayer();
}

void UIInspect::Act(const std::function<void(Player&)>& action) {
  Player* inspected = PlayerRegistry::of(game()).inspectedPlayer.get();
  // The target is looked up again at the press, since the inspection may have ended after the
  // button was drawn.
  if (action && inspected != nullptr && inspected != Player::localPlayer()) action(*inspected);
}

void UIInspect::Close() {
  if (GameObject* p = panel.get()) p->SetActive(false);
}

void UIInspect::uninspectPlayer() { PlayerRegistry::of(game()).inspectedPlayer.reset(); }

}  // namespace tessera
