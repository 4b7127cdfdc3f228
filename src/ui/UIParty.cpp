/*
 * Builds and drives the party interface: a window with member rows and share switches, a compact
 * member list with health bars, and an invitation popup. Create builds all three hidden and wires
 * their buttons to PartyCommands. Update then reads the local player's state, decides which panels
 * show and redraws the visible ones. Nothing edits the party locally: a click only sends a
 * command, and the panels follow whatever party state the player holds at the next Update. Member
 * order matters throughout, because the first id in the list is treated as the master.
 */
#include "ui/UIParty.hpp"

#include <string>

#include "engine/Button.hpp"
#include "engine/CanvasGroup.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Image.hpp"
#include "engine/Input.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Slider.hpp"
#include "engine/Text.hpp"
#include "engine/Toggle.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "social/PartyCommands.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UIChat.hpp"
#include "ui/UISkin.hpp"
#include "ui/UIWindow.hpp"

namespace tessera {

namespace {

struct PartyRefs {
  Ref<UIParty> party;
};

constexpr float kWidth = 420.0f;
constexpr float kRow = 24.0f;

// A party without a member list reads as an empty one, so callers need no null check. The fallback
// is static because a reference to it is returned.
const std::vector<std::uint32_t>& membersOf(const Party& p) {
  static const std::vector<std::uint32_t> none;
  return p.members ? *p.members : none;
}

// A player who isn't found online still gets a label made from the id: 17 becomes "#17".
std::string nameOf(std::uint32_t id) {
  Player* p = Player::FindOnlinePlayer(id);
  return p != nullptr ? p->name() : "#" + std::to_string(id);
}

// A maximum of zero or less gives 0 instead of dividing by it; 50 of 200 gives 0.25.
float fraction(int value, int max) { return max > 0 ? static_cast<float>(value) / static_cast<float>(max) : 0.0f; }

}  // namespace

// Yields the instance stored by the latest Create, since each Create overwrites the reference.
UIParty* UIParty::singleton(Game& game) { return game.service<PartyRefs>().party.get(); }

// The order of the tests decides the result. With members 7, 12, 30, player 7 gets "Dismiss" on
// slot 0 and "Kick" on slots 1 and 2, while player 12 gets "Leave" on slot 1 and "" elsewhere. The
// slot 0 test must come before the own-id test, or the master would be offered "Leave". SlotAction
// compares these exact words, so change both together.
const char* UIParty::ActionFor(std::uint32_t localId, const Party& party, std::size_t slot) {
  const auto& m = membersOf(party);
  if (slot >= m.size()) return "";
  const bool master = !m.empty() && m.front() == localId;
  if (slot == 0 && master) return "Dismiss";
  if (m[slot] == localId) return "Leave";
  if (master) return "Kick";
  return "";
}

UIParty& UIParty::Create(Scene& scene) {
  Game& game = scene.game();
  const UISkin& skin = UISkin::of(game);
  // The component sits on its own object, apart from the three panels it shows and hides. Several
  // listeners below capture ui by reference, so it must outlive their buttons.
  UIParty& ui = scene.CreateObject("Party").AddComponent<UIParty>();
  game.service<PartyRefs>().party = Ref<UIParty>(&ui);

  const float height = UISkin::kTitleHeight + 2 * UISkin::kRowHeight + kSlots * kRow + 4 * UISkin::kPadding;
  GameObject& w = skin.Window(scene, "UIParty", {0, 0, kWidth, height}, "Party");
  w.AddComponent<UIAnchor>();
  UIWindow::Add(scene, w, UIWindow::CloseOption::DeactivateWindow);
  ui.window = Ref<GameObject>(&w);
  // Bottom edge of the line with the count and switches; the hint and the member rows are placed
  // downward from it.
  float y = height - UISkin::kTitleHeight - UISkin::kRowHeight;
  ui.countText = Ref<Text>(&skin.Label(scene, w.transform(), "Count", {UISkin::kPadding, y, 120, UISkin::kRowHeight}, ""));
  ::tessera::Toggle& xp = skin.Switch(scene, w.transform(), "ShareExperience", {140, y, 130, UISkin::kRowHeight}, "Share XP");
  ::tessera::Toggle& gold = skin.Switch(scene, w.transform(), "ShareGold", {280, y, 130, UISkin::kRowHeight}, "Share gold");
  // The updatingToggles_ check keeps a value that DrawWindow writes into the switch from going out
  // again as a command.
  xp.onValueChanged.AddListener([&ui](bool v) {
    if (Player* me = Player::localPlayer(); me != nullptr && !ui.updatingToggles_) PartyCommands::CmdPartySetExperienceShare(*me, v);
  });
  gold.onValueChanged.AddListener([&ui](bool v) {
    if (Player* me = Player::localPlayer(); me != nullptr && !ui.updatingToggles_) PartyCommands::CmdPartySetGoldShare(*me, v);
  });
  // Shares its area with the member rows, which works because DrawWindow shows the hint only when
  // the member list is empty.
  ui.emptyHint = Ref<Text>(&skin.Label(scene, w.transform(), "Hint", {UISkin::kPadding, y - 60, kWidth - 2 * UISkin::kPadding, 50},
                                       "You are in no party. Tap a player and choose\n\"Invite to party\" in the window that opens.",
                                       UISkin::kFontBody));
  // Inside UIParty the plain name Toggle means the member function, so the widget type has to be
  // written with its namespace.
  ui.shareExperience = Ref<::tessera::Toggle>(&xp);
  ui.shareGold = Ref<::tessera::Toggle>(&gold);
  for (std::size_t i = 0; i < kSlots; ++i) {
    // Rows run downward: slot 0 starts 24 below the padding under y, slot 1 starts 48 below it.
    // The row height of kRow - 2 leaves a gap of 2.
    float rowY = y - UISkin::kPadding - static_cast<float>(i + 1) * kRow;
    Slot& s = ui.slots[i];
    GameObject& row = scene.CreateObject("Slot" + std::to_string(i), &w.transform());
    auto& rt = row.AddComponent<RectTransform>();
    rt.anchoredPosition = {UISkin::kPadding, rowY};
    rt.size = {kWidth - 2 * UISkin::kPadding, kRow - 2};
    s.root = Ref<GameObject>(&row);
    s.name = Ref<Text>(&skin.Label(scene, row.transform(), "Name", {0, 0, 170, kRow - 2}, ""));
    s.details = Ref<Text>(&skin.Label(scene, row.transform(), "Details", {170, 0, 130, kRow - 2}, "", UISkin::kFontSmall));
    Button& b = skin.TextButton(scene, row.transform(), "Action", {kWidth - 2 * UISkin::kPadding - 90, 0, 90, kRow - 2}, "");
    // The index is captured by value because the loop variable is gone by the time of a click.
    b.onClick.AddListener([&ui, i] { ui.SlotAction(i); });
    s.action = Ref<Button>(&b);
    s.actionLabel = Ref<Text>(b.gameObject().GetComponentInChildren<Text>());
  }
  w.SetActive(false);

  // The member list beside the own bars, for a glance in a fight.
  GameObject& h = scene.CreateObject("PartyHud");
  auto& hrt = h.AddComponent<RectTransform>();
  // Six rows of 34 plus 40 give a height of 244. Row 0 then starts at 210 and row 5 at 40, which
  // leaves the bottom strip free for the two buttons of height 34.
  hrt.size = {190.0f, kHudSlots * 34.0f + 40.0f};
  UIAnchor& ha = h.AddComponent<UIAnchor>();
  ha.pivot = {0.0f, 0.62f};
  ha.offset = {8.0f, 0.0f};
  ui.hud = Ref<GameObject>(&h);
  for (std::size_t i = 0; i < kHudSlots; ++i) {
    HudSlot& s = ui.hudSlots[i];
    float rowY = hrt.size.y - static_cast<float>(i + 1) * 34.0f;
    Panel& bg = skin.Box(scene, h.transform(), "Member" + std::to_string(i), {0, rowY, 190, 32}, skin.colors().window);
    s.root = Ref<GameObject>(&bg.gameObject());
    s.name = Ref<Text>(&skin.Label(scene, bg.transform(), "Name", {6, 14, 180, 18}, "", UISkin::kFontSmall));
    GameObject& bar = scene.CreateObject("Health", &bg.transform());
    auto& brt = bar.AddComponent<RectTransform>();
    brt.anchoredPosition = {6, 4};
    brt.size = {178, 8};
    Slider& slider = bar.AddComponent<Slider>();
    // The slider is only a display here; DrawHud sets its value.
    slider.interactable = false;
    bar.AddComponent<Image>().color = Color::FromBytes(64, 192, 88);
    s.health = Ref<Slider>(&slider);
  }
  Button& leave = skin.TextButton(scene, h.transform(), "Leave", {0, 0, 90, 34}, "Leave", skin.colors().buttonDanger);
  // Looks up the local player at the time of the click, as there may be none when the panel is
  // built. This button sends CmdPartySureLeave, unlike the window's rows, which use the dismiss,
  // leave and kick commands.
  leave.onClick.AddListener([] {
    if (Player* me = Player::localPlayer()) PartyCommands::CmdPartySureLeave(*me);
  });
  Button& open = skin.TextButton(scene, h.transform(), "Open", {96, 0, 94, 34}, "Party");
  open.onClick.AddListener([&ui] { ui.Toggle(); });
  h.SetActive(false);

  // The invitation, in the middle of the screen until it is answered.
  GameObject& inv = skin.Window(scene, "PartyInvitation", {0, 0, 360, 130}, "Party invitation");
  UIAnchor& ia = inv.AddComponent<UIAnchor>();
  ia.pivot = {0.5f, 0.7f};
  ui.invitation = Ref<GameObject>(&inv);
  ui.invitationText = Ref<Text>(&skin.Label(scene, inv.transform(), "Text", {10, 52, 340, 30}, "", UISkin::kFontBody,
                                            TextAlign::MiddleCenter));
  Button& accept = skin.TextButton(scene, inv.transform(), "Accept", {20, 10, 150, UISkin::kButtonHeight}, "Accept",
                                   skin.colors().buttonConfirm);
  accept.onClick.AddListener([] {
    if (Player* me = Player::localPlayer()) PartyCommands::CmdPartyInviteAccept(*me);
  });
  Button& decline = skin.TextButton(scene, inv.transform(), "Decline", {190, 10, 150, UISkin::kButtonHeight}, "Decline",
                                    skin.colors().buttonDanger);
  decline.onClick.AddListener([] {
    if (Player* me = Player::localPlayer()) PartyCommands::CmdPartyInviteDecline(*me);
  });
  inv.SetActive(false);
  return ui;
}

void UIParty::Toggle() {
  if (GameObject* w = window.get()) w->SetActive(!w->activeSelf());
}

// Works out the action again from the current party instead of trusting the label last drawn,
// since the members may have changed in between.
void UIParty::SlotAction(std::size_t slot) {
  Player* me = Player::localPlayer();
  if (me == nullptr) return;
  const Party& party = me->party.get();
  // Held as a std::string so that the comparisons below compare text, not pointers. It is fixed
  // before any command runs, so at most one branch is taken.
  const std::string action = ActionFor(me->id.get(), party, slot);
  if (action == "Dismiss") PartyCommands::CmdPartyDismiss(*me);
  if (action == "Leave") PartyCommands::CmdPartyLeave(*me);
  // The index is in range here, because ActionFor returns "" for a slot past the end.
  if (action == "Kick") PartyCommands::CmdPartyKick(*me, membersOf(party)[slot]);
}

// Rewrites the whole window from the party on each call, so no widget keeps state of its own
// between draws. The switches react only for the master; other members just see their positions.
void UIParty::DrawWindow(const Party& party, std::uint32_t me) {
  const auto& m = membersOf(party);
  if (Text* t = emptyHint.get()) t->gameObject().SetActive(m.empty());
  if (Text* t = countText.get()) t->text = std::to_string(m.size()) + " / " + std::to_string(PartySystem::Capacity);
  const bool master = !m.empty() && m.front() == me;
  // Must stay set around both switch writes and be cleared afterwards, or the player's own clicks
  // on the switches would be ignored.
  updatingToggles_ = true;
  if (auto* t = shareExperience.get()) {
    t->interactable = master;
    t->SetIsOnWithoutNotify(party.shareExperience);
  }
  if (auto* t = shareGold.get()) {
    t->interactable = master;
    t->SetIsOnWithoutNotify(party.shareGold);
  }
  updatingToggles_ = false;
  for (std::size_t i = 0; i < kSlots; ++i) {
    Slot& s = slots[i];
    GameObject* row = s.root.get();
    if (row == nullptr) continue;
    // Rows past the last member are hidden and then skipped before m is indexed.
    row->SetActive(i < m.size());
    if (i >= m.size()) continue;
    Player* p = Player::FindOnlinePlayer(m[i]);
    if (Text* t = s.name.get()) t->text = (i == 0 ? "* " : "") + nameOf(m[i]);
    if (Text* t = s.details.get()) {
      // The percentage is cut off, not rounded: 199 of 200 health shows as 99%. Level and health
      // need the Player object, so a member who can't be found reads "far away".
      t->text = p != nullptr ? "lv " + std::to_string(p->level()) + "  " +
                                   std::to_string(static_cast<int>(fraction(p->health(), p->healthMax()) * 100)) + "% hp"
                             : "far away";
    }
    const std::string action = ActionFor(me, party, i);
    if (Button* b = s.action.get()) b->gameObject().SetActive(!action.empty());
    if (Text* t = s.actionLabel.get()) t->text = action;
  }
}

// Shows at most the first kHudSlots members, however many the party has. A member who can't be
// found keeps the row but gets an empty health bar.
void UIParty::DrawHud(const Party& party) {
  const auto& m = membersOf(party);
  for (std::size_t i = 0; i < kHudSlots; ++i) {
    HudSlot& s = hudSlots[i];
    if (GameObject* r = s.root.get()) r->SetActive(i < m.size());
    if (i >= m.size()) continue;
    Player* p = Player::FindOnlinePlayer(m[i]);
    if (Text* t = s.name.get()) t->text = (i == 0 ? "* " : "") + nameOf(m[i]);
    if (Slider* h = s.health.get()) h->SetValueWithoutNotify(p != nullptr ? fraction(p->health(), p->healthMax()) : 0.0f);
  }
}

// Panel visibility is decided before the early return, so losing the local player also hides the
// member list and the invitation.
void UIParty::Update() {
  Player* me = Player::localPlayer();
  const bool inParty = me != nullptr && PartyCommands::InParty(*me);
  if (GameObject* h = hud.get()) h->SetActive(inParty);
  if (GameObject* inv = invitation.get()) {
    // An inviter id of 0 means that no invitation is waiting.
    const bool pending = me != nullptr && me->partyInviteFrom.get() != 0;
    inv->SetActive(pending);
    if (pending) {
      // Prefers the inviter's name held in the owner data, which works even if that player isn't
      // found here; otherwise nameOf supplies a name or "#id".
      PlayerSyncToOwner* o = me->syncToOwner();
      std::string from = o != nullptr && !o->partyInviteFromName.get().empty() ? o->partyInviteFromName.get()
                                                                              : nameOf(me->partyInviteFrom.get());
      if (Text* t = invitationText.get()) t->text = from + " invites you to a party";
    }
  }
  if (me == nullptr) {
    if (GameObject* w = window.get()) w->SetActive(false);
    return;
  }
  const Party& party = me->party.get();
  // The window is redrawn only while it is open, whereas the member list is redrawn on each Update
  // while in a party.
  if (GameObject* w = window.get(); w != nullptr && w->activeSelf()) DrawWindow(party, me->id.get());
  if (inParty) DrawHud(party);
}

}  // namespace tessera
