/*
 * Creates the chat, party, guild, friends and name option windows, a column of buttons, and hot
 * keys for the three middle windows. Their buttons and keys both go through Open, which closes all
 * three before it shows one; the chat has its own toggle. Update drops the keys while Typing says
 * that letters are being entered. FillInspect is a separate call and wires the inspect windows it
 * finds in the scene to the party, chat and guild code.
 */
#include "ui/SocialCanvas.hpp"

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/InputField.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "player/Player.hpp"
#include "player/UIInspect.hpp"
#include "social/GuildCommands.hpp"
#include "social/PartyCommands.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UIChat.hpp"
#include "ui/UIDisablePanel.hpp"
#include "ui/UIFriends.hpp"
#include "ui/UIGuild.hpp"
#include "ui/UIParty.hpp"
#include "ui/UIPlayerOptions.hpp"
#include "ui/UISkin.hpp"

namespace tessera {

SocialCanvas& SocialCanvas::Build(Scene& scene) {
  SocialCanvas& social = scene.CreateObject("SocialCanvas").AddComponent<SocialCanvas>();
  UIChat& chat = UIChat::Create(scene);
  UIPlayerOptions& options = UIPlayerOptions::Create(scene);
  // The handler holds options by reference, so that window has to live as long as the chat can
  // call it.
  chat.onNamePressed = [&options](const std::string& name) { options.Show(name); };
  social.chat = Ref<UIChat>(&chat);
  social.playerOptions = Ref<UIPlayerOptions>(&options);
  social.party = Ref<UIParty>(&UIParty::Create(scene));
  social.guild = Ref<UIGuild>(&UIGuild::Create(scene));
  social.friends = Ref<UIFriends>(&UIFriends::Create(scene));

  // A column of buttons at the right edge, clear of the centred windows they open, for those
  // who do not know the keys (Return, P, G, F).
  const UISkin& skin = UISkin::of(scene.game());
  constexpr float w = 92.0f, gap = 6.0f;
  GameObject& row = scene.CreateObject("SocialButtons");
  auto& rt = row.AddComponent<RectTransform>();
  rt.size = {w, 4 * UISkin::kButtonHeight + 3 * gap};
  UIAnchor& anchor = row.AddComponent<UIAnchor>();
  anchor.pivot = {1.0f, 1.0f};
  anchor.offset = {-8.0f, -8.0f};
  struct Entry {
    const char* name;
    const char* label;
    std::function<void()> open;
  };
  Entry entries[] = {
      {"OpenChat", "Chat", [&chat] { chat.Toggle(); }},
      {"OpenParty", "Party", [&social] { social.Open(Window::Party); }},
      {"OpenGuild", "Guild", [&social] { social.Open(Window::Guild); }},
      {"OpenFriends", "Friends", [&social] { social.Open(Window::Friends); }},
  };
  // Positions count upwards: Chat gets 3 * kButtonHeight + 18, each next one kButtonHeight + 6
  // less, and Friends ends at 0.
  float y = rt.size.y - UISkin::kButtonHeight;
  for (Entry& e : entries) {
    skin.TextButton(scene, row.transform(), e.name, {0, y, w, UISkin::kButtonHeight}, e.label).onClick.AddListener(std::move(e.open));
    y -= UISkin::kButtonHeight + gap;
  }
  social.buttons = Ref<GameObject>(&row);
  social.gameObject().AddComponent<UIDisablePanel>().panel = social.buttons;  // only in the world
  row.SetActive(false);
  return social;
}

void SocialCanvas::Open(Window which) {
  // The three share the middle of the screen: one at a time.
  GameObject* windows[] = {party ? party.get()->window.get() : nullptr, guild ? guild.get()->window.get() : nullptr,
                           friends ? friends.get()->window.get() : nullptr};
  // The enum's values are the indexes, so windows must keep the order Party, Guild, Friends.
  GameObject* chosen = windows[static_cast<int>(which)];
  // Read before the loop closes them all, or an open window would look closed and be shown again
  // instead of closing. With Party open, choosing Guild closes it and shows the guild; Guild again
  // leaves none open.
  const bool open = chosen != nullptr && !chosen->activeSelf();
  for (GameObject* w : windows) {
    if (w != nullptr) w->SetActive(false);
  }
  if (!open) return;
  if (which == Window::Friends) {
    if (UIFriends* f = friends.get()) f->Show();
  } else {
    chosen->SetActive(true);
  }
}

void SocialCanvas::FillInspect() {
  // The handler that needs the chat takes a copy of the Ref and not this, so it does not depend on
  // the canvas staying alive.
  Ref<UIChat> chatRef = chat;
  for (UIInspect* inspect : scene().FindObjectsOfType<UIInspect>()) {
    inspect->onParty = [](Player& other) {
      // The local player is looked up at each click, so the handlers also fit a player who joins
      // after this ran.
      if (Player* me = Player::localPlayer()) PartyCommands::CmdPartyInvite(*me, other.id.get());
    };
    inspect->onMessage = [chatRef](Player& other) {
      if (UIChat* c = chatRef.get()) c->OpenWhisper(other.name());
    };
    inspect->onAddFriend = [](Player& other) {
      if (Player* me = Player::localPlayer()) GuildCommands::CmdAddFriend(*me, other.id.get());
    };
    inspect->onIgnore = [](Player& other) {
      if (Player* me = Player::localPlayer()) GuildCommands::CmdAddIgnore(*me, other.id.get());
    };
    inspect->onGuildInvite = [](Player& other) {
      if (Player* me = Player::localPlayer()) GuildCommands::CmdGuildInvite(*me, other.id.get());
    };
    // Officers and the master invite, and only players outside every guild.
    inspect->canGuildInvite = [](Player& other) {
      Player* me = Player::localPlayer();
      return me != nullptr && GuildCommands::InGuild(*me) && me->guildRank.get() >= 1 && !GuildCommands::InGuild(other);
    };
  }
}

bool SocialCanvas::Typing() const {
  if (UIChat* c = chat.get(); c != nullptr && c->typing()) return true;
  UIGuild* g = guild.get();
  return g != nullptr && g->nameField.get() != nullptr && g->nameField.get()->isFocused();
}

void SocialCanvas::Update() {
  if (Player::localPlayer() == nullptr || Typing()) return;
  Input& in = Input::of(game());
  // With P and G pressed in one frame both calls run and the later one wins: the party window
  // opens and is closed again for the guild.
  if (in.GetKeyDown(KeyCode::P)) Open(Window::Party);
  if (in.GetKeyDown(KeyCode::G)) Open(Window::Guild);
  // Not O: that key opens the settings.
  if (in.GetKeyDown(KeyCode::F)) Open(Window::Friends);
}

}  // namespace tessera
