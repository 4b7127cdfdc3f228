#include "ui/SocialCanvas.hpp"

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "player/Player.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UIChat.hpp"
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
  chat.onNamePressed = [&options](const std::string& name) { options.Show(name); };
  social.chat = Ref<UIChat>(&chat);
  social.playerOptions = Ref<UIPlayerOptions>(&options);
  social.party = Ref<UIParty>(&UIParty::Create(scene));
  social.guild = Ref<UIGuild>(&UIGuild::Create(scene));
  social.friends = Ref<UIFriends>(&UIFriends::Create(scene));

  // The buttons along the top edge, for those who do not know the keys.
  const UISkin& skin = UISkin::of(scene.game());
  constexpr float w = 92.0f, gap = 6.0f;
  GameObject& row = scene.CreateObject("SocialButtons");
  auto& rt = row.AddComponent<RectTransform>();
  rt.size = {4 * w + 3 * gap, UISkin::kButtonHeight};
  UIAnchor& anchor = row.AddComponent<UIAnchor>();
  anchor.pivot = {0.5f, 1.0f};
  anchor.offset = {0.0f, -8.0f};
  struct Entry {
    const char* name;
    const char* label;
    std::function<void()> open;
  };
  Entry entries[] = {
      {"OpenChat", "Chat", [&chat] { chat.Toggle(); }},
      {"OpenParty", "Party", [&social] {
         if (UIParty* p = social.party.get()) p->Toggle();
       }},
      {"OpenGuild", "Guild", [&social] {
         if (UIGuild* g = social.guild.get()) g->Toggle();
       }},
      {"OpenFriends", "Friends", [&social] {
         if (UIFriends* f = social.friends.get()) f->Toggle();
       }},
  };
  float x = 0.0f;
  for (Entry& e : entries) {
    skin.TextButton(scene, row.transform(), e.name, {x, 0, w, UISkin::kButtonHeight}, e.label).onClick.AddListener(std::move(e.open));
    x += w + gap;
  }
  social.buttons = Ref<GameObject>(&row);
  row.SetActive(false);
  return social;
}

void SocialCanvas::Update() {
  if (GameObject* b = buttons.get()) b->SetActive(Player::localPlayer() != nullptr);
}

}  // namespace tessera
