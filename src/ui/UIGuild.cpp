/*
 * Runs the guild window and the separate invitation popup. The window has two groups over the same
 * area, the roster and the founding form, and Update shows one of them depending on whether the
 * player is in a guild. DrawRoster puts member i of the shared roster in row i, and RowAction
 * turns a clicked row back into a member id by the same order. Clicks only send GuildCommands;
 * what is on screen changes when the roster or the player's synced fields do.
 */
#include "ui/UIGuild.hpp"

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/InputField.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "social/GuildCommands.hpp"
#include "social/GuildSystem.hpp"
#include "social/SocialRegistry.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UIChat.hpp"
#include "ui/UIConfirmation.hpp"
#include "ui/UISkin.hpp"
#include "ui/UIWindow.hpp"

namespace tessera {

namespace {

// Held as a service of the Game, so each Game has its own window reference; Create sets it and
// singleton reads it.
struct GuildRefs {
  Ref<UIGuild> guild;
};

constexpr float kWidth = 520.0f;
constexpr float kRow = 30.0f;
// The values double as indices into the label and button arrays in Create, so all three have to
// keep the same order.
enum Action { Promote, Demote, Kick, HandOver };

const char* rankName(GuildRank r) {
  switch (r) {
    case GuildRank::Master: return "Master";
    case GuildRank::Vice: return "Officer";
    // Any rank other than the two above reads as a plain member.
    default: return "Member";
  }
}

// Makes an empty container of the given size, so that everything placed in it can be shown or
// hidden with one call.
GameObject& group(Scene& scene, Transform& parent, const char* name, float width, float height) {
  GameObject& g = scene.CreateObject(name, &parent);
  auto& rt = g.AddComponent<RectTransform>();
  rt.size = {width, height};
  return g;
}

}  // namespace

UIGuild* UIGuild::singleton(Game& game) { return game.service<GuildRefs>().guild.get(); }

bool UIGuild::CanCreate(bool inGuild, std::int64_t coins, const std::string& name) {
  // Exactly 900 coins are enough. The name is checked last, so it is not looked at for a player in
  // a guild or short of coins.
  return !inGuild && coins >= kCreationGems && GuildSystem::IsValidGuildName(name);
}

UIGuild& UIGuild::Create(Scene& scene) {
  Game& game = scene.game();
  const UISkin& skin = UISkin::of(game);
  UIGuild& ui = scene.CreateObject("Guild").AddComponent<UIGuild>();
  game.service<GuildRefs>().guild = Ref<UIGuild>(&ui);
  // Title, two text lines, 8 rows of 30 = 240, the bottom button and five paddings.
  const float height = UISkin::kTitleHeight + 2 * UISkin::kRowHeight + kRows * kRow + UISkin::kButtonHeight +
                       5 * UISkin::kPadding;
  GameObject& w = skin.Window(scene, "UIGuild", {0, 0, kWidth, height}, "Guild");
  w.AddComponent<UIAnchor>();
  UIWindow::Add(scene, w, UIWindow::CloseOption::DeactivateWindow);
  ui.window = Ref<GameObject>(&w);
  // The height left under the title; both groups take all of it and place their parts downwards
  // from it.
  float top = height - UISkin::kTitleHeight;

  GameObject& roster = group(scene, w.transform(), "Roster", kWidth, top);
  ui.rosterGroup = Ref<GameObject>(&roster);
  ui.header = Ref<Text>(&skin.Label(scene, roster.transform(), "Header",
                                    {UISkin::kPadding, top - UISkin::kRowHeight, kWidth - 2 * UISkin::kPadding, UISkin::kRowHeight}, ""));
  ui.notice = Ref<Text>(&skin.Label(scene, roster.transform(), "Notice",
                                    {UISkin::kPadding, top - 2 * UISkin::kRowHeight, kWidth - 2 * UISkin::kPadding, UISkin::kRowHeight},
                                    "", UISkin::kFontSmall));
  // In the order of Action: the button with label a sends action a.
  const char* labels[] = {"Up", "Down", "Kick", "Lead"};
  for (std::size_t i = 0; i < kRows; ++i) {
    // y is the row's lower edge, hence i + 1: row 0 starts 30 below the padding under the notice,
    // row 7 starts 240 below it.
    float y = top - 2 * UISkin::kRowHeight - UISkin::kPadding - static_cast<float>(i + 1) * kRow;
    Row& r = ui.rows[i];
    GameObject& row = scene.CreateObject("Row" + std::to_string(i), &roster.transform());
    auto& rt = row.AddComponent<RectTransform>();
    rt.anchoredPosition = {UISkin::kPadding, y};
    rt.size = {kWidth - 2 * UISkin::kPadding, kRow - 2};
    r.root = Ref<GameObject>(&row);
    r.name = Ref<Text>(&skin.Label(scene, row.transform(), "Name", {0, 0, 240, kRow - 2}, "", UISkin::kFontSmall));
    // Pointers to the row's own fields let one loop create four buttons and still store each under
    // its name.
    Ref<Button>* buttons[] = {&r.promote, &r.demote, &r.kick, &r.handOver};
    for (int a = 0; a < 4; ++a) {
      // The buttons stand 62 apart and are 58 wide, so they begin at 244, 306, 368 and 430 with
      // gaps of 4.
      Button& b = skin.TextButton(scene, row.transform(), labels[a], {244.0f + static_cast<float>(a) * 62.0f, 0, 58, kRow - 2},
                                  labels[a], a == Kick ? skin.colors().buttonDanger : skin.colors().button);
      // Row and action are captured by value, as both loop variables are gone at the click. The
      // member is found only then.
      b.onClick.AddListener([&ui, i, a] { ui.RowAction(i, a); });
      *buttons[a] = Ref<Button>(&b);
    }
  }
  Button& leave = skin.TextButton(scene, roster.transform(), "Leave", {UISkin::kPadding, UISkin::kPadding, 160, UISkin::kButtonHeight},
                                  "Leave", skin.colors().buttonDanger);
  leave.onClick.AddListener([&game] {
    Player* me = Player::localPlayer();
    if (me == nullptr) return;
    const Guild& g = SocialRegistry::of(game).roster;
    // Decided once at the click and captured below, so the question and the command agree even if
    // the roster changes before the answer.
    const bool last = g.CanTerminate(me->id.get());
    UIConfirmation* ask = UIConfirmation::singleton(game);
    auto act = [last] {
      // The player is looked up again because the answer can come much later than the click.
      if (Player* p = Player::localPlayer()) last ? GuildCommands::CmdTerminateGuild(*p) : GuildCommands::CmdLeaveGuild(*p);
    };
    // With no confirmation window, the command is sent without asking.
    if (ask == nullptr) return act();
    ask->Show(last ? "Disband the guild?" : "Leave the guild?", act);
  });
  ui.leaveButton = Ref<Button>(&leave);
  // Kept so that DrawRoster can switch the wording between leaving and disbanding.
  ui.leaveLabel = Ref<Text>(leave.gameObject().GetComponentInChildren<Text>());

  GameObject& create = group(scene, w.transform(), "Create", kWidth, top);
  ui.createGroup = Ref<GameObject>(&create);
  // The price and the name rule are typed out in this text, so a change to kCreationGems or to the
  // name rule has to be made here as well.
  skin.Label(scene, create.transform(), "Info", {UISkin::kPadding, top - 70, kWidth - 2 * UISkin::kPadding, 60},
             "You are in no guild. Found one for 900 gems:\na name of up to 16 letters, digits or _.", UISkin::kFontBody);
  GameObject& field = scene.CreateObject("Name", &create.transform());
  auto& frt = field.AddComponent<RectTransform>();
  frt.anchoredPosition = {UISkin::kPadding, top - 120};
  frt.size = {300, UISkin::kButtonHeight};
  Panel& bg = field.AddComponent<Panel>();
  bg.color = skin.colors().slot;
  InputField& input = field.AddComponent<InputField>();
  // The limit comes from GuildSystem, the same class CanCreate asks about the name.
  input.setCharacterLimit(static_cast<std::int32_t>(GuildSystem::NameMaxLength));
  ui.nameField = Ref<InputField>(&input);
  Button& found = skin.TextButton(scene, create.transform(), "Found", {320, top - 120, 180, UISkin::kButtonHeight},
                                  "Found guild", skin.colors().buttonConfirm);
  found.onClick.AddListener([&ui] {
    Player* me = Player::localPlayer();
    InputField* f = ui.nameField.get();
    if (me == nullptr || f == nullptr) return;
    GuildCommands::CmdCreateGuild(*me, f->text());
    // The field is emptied as soon as the request is sent, without waiting for an answer, so a
    // refused name has to be typed again.
    f->setText("");
  });
  ui.createButton = Ref<Button>(&found);
  w.SetActive(false);

  // The popup is a window of its own rather than a child of the guild window, so an invitation can
  // show while that one is closed.
  GameObject& inv = skin.Window(scene, "GuildInvitation", {0, 0, 380, 130}, "Guild invitation");
  inv.AddComponent<UIAnchor>().pivot = {0.5f, 0.55f};
  ui.invitation = Ref<GameObject>(&inv);
  ui.invitationText = Ref<Text>(&skin.Label(scene, inv.transform(), "Text", {10, 52, 360, 30}, "", UISkin::kFontBody,
                                            TextAlign::MiddleCenter));
  Button& accept = skin.TextButton(scene, inv.transform(), "Accept", {20, 10, 160, UISkin::kButtonHeight}, "Join",
                                   skin.colors().buttonConfirm);
  accept.onClick.AddListener([] {
    // Neither answer hides the popup directly; Update does so once the player's guildInviteFrom is
    // empty.
    if (Player* me = Player::localPlayer()) GuildCommands::CmdGuildInviteAccept(*me);
  });
  Button& decline = skin.TextButton(scene, inv.transform(), "Decline", {200, 10, 160, UISkin::kButtonHeight}, "Decline",
                                    skin.colors().buttonDanger);
  decline.onClick.AddListener([] {
    if (Player* me = Player::localPlayer()) GuildCommands::CmdGuildInviteDecline(*me);
  });
  inv.SetActive(false);
  return ui;
}

void UIGuild::Toggle() {
  // No state is reset here, since Update chooses the group and fills it whenever the window is
  // open.
  if (GameObject* w = window.get()) w->SetActive(!w->activeSelf());
}

void UIGuild::Open() {
  if (GameObject* w = window.get()) w->SetActive(true);
}

// Turns a row into a member of the current roster and sends the action for that member's id.
// Without a player, or for a row past the end of the roster, nothing is sent.
void UIGuild::RowAction(std::size_t row, int action) {
  Player* me = Player::localPlayer();
  const Guild& g = SocialRegistry::of(game()).roster;
  if (me == nullptr || row >= g.members.size()) return;
  std::uint32_t id = g.members[row].id;
  switch (action) {
    case Promote: return GuildCommands::CmdGuildPromote(*me, id);
    case Demote: return GuildCommands::CmdGuildDemote(*me, id);
    case Kick: return GuildCommands::CmdGuildKick(*me, id);
    case HandOver: {
      // The name is copied for the question, so its text does not depend on the roster entry any
      // longer.
      std::string name = g.members[row].name;
      UIConfirmation* ask = UIConfirmation::singleton(game());
      // The id is captured rather than the row: the roster may be reordered while the question is
      // open, and the same row could then be another member.
      auto act = [id] {
        if (Player* p = Player::localPlayer()) GuildCommands::CmdGuildHandOver(*p, id);
      };
      // Handing over is the only row action that asks first; without a confirmation window it too
      // is sent at once.
      if (ask == nullptr) return act();
      ask->Show("Make " + name + " the master of the guild?", act);
      return;
    }
    default: return;
  }
}

// Fills the roster group from the shared guild data. The rank buttons are decided anew on each
// call, so a change of rank shows up without further work.
void UIGuild::DrawRoster(Player& me) {
  const Guild& g = SocialRegistry::of(game()).roster;
  const std::uint32_t self = me.id.get();
  if (Text* t = header.get()) t->text = g.name + "  (" + std::to_string(g.members.size()) + " members)";
  if (Text* t = notice.get()) t->text = g.notice.empty() ? "No notice." : g.notice;
  for (std::size_t i = 0; i < kRows; ++i) {
    Row& r = rows[i];
    if (GameObject* o = r.root.get()) o->SetActive(i < g.members.size());
    // A row without a member is already hidden, and going on would read past the end of the list.
    if (i >= g.members.size()) continue;
    const GuildMember& m = g.members[i];
    if (Text* t = r.name.get()) {
      t->text = m.name + "  lv " + std::to_string(m.level) + "  " + rankName(m.rank) + (m.online ? "" : "  (offline)");
      t->color = m.online ? Color::white() : Color::FromBytes(150, 150, 150);
    }
    // Hides the whole button object instead of greying it, so a member's row shows only what the
    // local player may do.
    auto show = [](Ref<Button>& b, bool on) {
      if (Button* x = b.get()) x->gameObject().SetActive(on);
    };
    // The guild itself judges each pair of local player and member; no rank rule is repeated here.
    show(r.promote, g.CanPromote(self, m.id));
    show(r.demote, g.CanDemote(self, m.id));
    show(r.kick, g.CanKick(self, m.id));
    show(r.handOver, g.CanHandOver(self, m.id));
  }
  // The same test the leave button makes at the click, so the label matches the question that
  // follows.
  if (Text* t = leaveLabel.get()) t->text = g.CanTerminate(self) ? "Disband" : "Leave";
}

void UIGuild::Update() {
  Player* me = Player::localPlayer();
  PlayerSyncToOwner* owner = me != nullptr ? me->syncToOwner() : nullptr;
  if (GameObject* inv = invitation.get()) {
    // A waiting invitation is recognised by a guildInviteFrom that is not empty.
    const bool pending = owner != nullptr && !owner->guildInviteFrom.get().empty();
    // This comes before the early returns below, so the popup works with the guild window closed
    // and disappears when there is no local player.
    inv->SetActive(pending);
    if (pending) {
      if (Text* t = invitationText.get()) {
        t->text = owner->guildInviteFromName.get() + " invites you to " + owner->guildInviteFrom.get();
      }
    }
  }
  GameObject* w = window.get();
  if (me == nullptr) {
    if (w != nullptr) w->SetActive(false);
    return;
  }
  // A closed window is not filled; it catches up on the first Update after opening.
  if (w == nullptr || !w->activeSelf()) return;
  const bool inGuild = GuildCommands::InGuild(*me);
  if (GameObject* r = rosterGroup.get()) r->SetActive(inGuild);
  // Exactly the opposite of the roster group, as the two overlap and must not show together.
  if (GameObject* c = createGroup.get()) c->SetActive(!inGuild);
  if (inGuild) {
    DrawRoster(*me);
  } else if (Button* b = createButton.get()) {
    InputField* f = nameField.get();
    // Reached only outside a guild, hence the fixed false. A missing field counts as an empty
    // name.
    b->interactable = CanCreate(false, me->coins.get(), f != nullptr ? f->text() : "");
    // Below 900 coins the field is locked too, so no name can be typed that could not be paid for.
    if (f != nullptr) f->interactable = me->coins.get() >= kCreationGems;
  }
}

}  // namespace tessera
