/*
 * Opens a small menu of actions for one player, identified by name. Show stores the name and
 * prepares the buttons, and each button's handler then works from the stored name and hides the
 * menu. Whispering and muting need only the name, while the friend and ignore commands need an id,
 * so they depend on finding the player among those online on this client.
 */
#include "ui/UIPlayerOptions.hpp"

#include <algorithm>

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "engine/Transform.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "social/GuildCommands.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UIChat.hpp"
#include "ui/UISkin.hpp"
#include "ui/UIWindow.hpp"

namespace tessera {

namespace {

// The player of that name among those this client sees.
Player* visiblePlayer(const std::string& name) {
  // Scans every known entry for an exact, case-sensitive match; the cast skips entries that are
  // empty or aren't a Player.
  for (const auto& [id, ref] : Player::onlinePlayers()) {
    auto* p = dynamic_cast<Player*>(ref.get());
    if (p != nullptr && p->name() == name) return p;
  }
  return nullptr;
}

}  // namespace

UIPlayerOptions& UIPlayerOptions::Create(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  constexpr float w = 260.0f;
  // Leaves room for four buttons, each followed by a gap of 6; a fifth call to add below needs a
  // larger factor here.
  const float h = UISkin::kTitleHeight + 4 * (UISkin::kButtonHeight + 6.0f) + 2 * UISkin::kPadding;
  GameObject& win = skin.Window(scene, "UIPlayerOptions", {0, 0, w, h}, "Player");
  win.AddComponent<UIAnchor>();
  UIWindow::Add(scene, win, UIWindow::CloseOption::DeactivateWindow);
  UIPlayerOptions& ui = scene.CreateObject("PlayerOptions").AddComponent<UIPlayerOptions>();
  ui.window = Ref<GameObject>(&win);
  // The title label comes with the window, so it is picked out by its object name; Show later
  // replaces its text with the player's name.
  for (Transform* child : win.transform().children()) {
    if (child->gameObject().name() == "Title") ui.title = Ref<Text>(child->gameObject().GetComponent<Text>());
  }
  float y = h - UISkin::kTitleHeight - UISkin::kButtonHeight - UISkin::kPadding;
  // Each call places a button at y and then moves y down, so the order of the calls is the order
  // on screen.
  auto add = [&](const char* name, const char* label, Color color, auto action) -> Button& {
    Button& b = skin.TextButton(scene, win.transform(), name, {UISkin::kPadding, y, w - 2 * UISkin::kPadding, UISkin::kButtonHeight},
                                label, color);
    b.onClick.AddListener(action);
    y -= UISkin::kButtonHeight + 6.0f;
    return b;
  };
  add("Message", "Whisper", skin.colors().button, [&ui] { ui.Message(); });
  ui.friendButton = Ref<Button>(&add("Friend", "Add friend", skin.colors().button, [&ui] { ui.AddFriend(false); }));
  ui.ignoreButton = Ref<Button>(&add("Ignore", "Ignore", skin.colors().button, [&ui] { ui.AddFriend(true); }));
  add("Mute", "Mute for now", skin.colors().buttonDanger, [&ui] { ui.Mute(); });
  win.SetActive(false);
  return ui;
}

// The two buttons that need an id are enabled only if the player is found now; this isn't updated
// while the menu stays open. The chat is closed as the menu opens, and Message opens it again for
// a whisper.
void UIPlayerOptions::Show(const std::string& name) {
  name_ = name;
  if (Text* t = title.get()) t->text = name;
  const bool seen = visiblePlayer(name) != nullptr;
  if (Button* b = friendButton.get()) b->interactable = seen;
  if (Button* b = ignoreButton.get()) b->interactable = seen;
  if (UIChat* chat = UIChat::singleton(game())) chat->Close();
  if (GameObject* w = window.get()) w->SetActive(true);
}

void UIPlayerOptions::Hide() {
  if (GameObject* w = window.get()) w->SetActive(false);
}

void UIPlayerOptions::Mute() {
  auto& muted = PlayerRegistry::of(game()).mutePlayersClient;
  // A name is added only once, so muting the same player again changes nothing.
  if (std::find(muted.begin(), muted.end(), name_) == muted.end()) muted.push_back(name_);
  Hide();
}

void UIPlayerOptions::Message() {
  // Hiding leaves name_ untouched, so it can still be passed to the chat afterwards.
  Hide();
  if (UIChat* chat = UIChat::singleton(game())) chat->OpenWhisper(name_);
}

void UIPlayerOptions::AddFriend(bool ignore) {
  Player* me = Player::localPlayer();
  // Looked up again because the player may have gone since Show enabled the button; in that case
  // no command is sent and the menu just closes.
  Player* other = visiblePlayer(name_);
  if (me != nullptr && other != nullptr) {
    ignore ? GuildCommands::CmdAddIgnore(*me, other->id.get()) : GuildCommands::CmdAddFriend(*me, other->id.get());
  }
  Hide();
}

}  // namespace tessera
