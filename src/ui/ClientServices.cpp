/*
 * Builds the client's windows and NPC services for one Game and hands the player registry its
 * hooks into them. The constructor fills the registry last, once the objects it points to exist;
 * the destructor clears the same three hooks. The HUD and the server list are held by plain
 * pointer, while the dialogue, its windows and the player list are owned here.
 */
#include "ui/ClientServices.hpp"

#include "data/ContentPaths.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "net/UIServerList.hpp"
#include "player/HudCanvas.hpp"
#include "player/HudNpcWindows.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/UIListPlayer.hpp"
#include "player/UINpcDialogue.hpp"
#include "ui/CharacterCreationWindow.hpp"
#include "ui/ClientTemplates.hpp"
#include "ui/ServerListWindow.hpp"
#include "world/Entity.hpp"

namespace tessera {

ClientServices::ClientServices(Game& game, NetworkManagerMMO& manager) : game_(game) {
  Scene& scene = game.scene();
  ClientTemplates::Register(scene);
  hud_ = &HudCanvas::Create(scene);
  npcServices_ = NpcServiceCatalogue::Load(ContentRoot() / "npcs" / "services.json", game.log());
  npcWindows_ = std::make_unique<HudNpcWindows>(game);
  npcDialogue_ = std::make_unique<UINpcDialogue>();
  // Borrowed: npcWindows_ is declared before npcDialogue_, so it is destroyed after it and the
  // pointer outlasts its user.
  npcDialogue_->windows = npcWindows_.get();
  serverList_ = &ServerListWindow::Build(scene, manager);
  npcWindows_->SetOpener("serverList", [list = Ref<UIServerList>(serverList_)] {
    // The opener is kept for later, when the window or its panel may be gone.
    if (!list || !list->panel) return;
    ServerListWindow::Fit(*list, ServerListWindow::ListedCount(*list));
    list->panel->SetActive(true);
  });
  CharacterCreationWindow::Build(scene, manager);
  listPlayer_ = std::make_unique<UIListPlayer>();
  FillHooks(game);
}

ClientServices::~ClientServices() {
  // The scene outlives these services: its player must not reach into them afterwards.
  PlayerRegistry& reg = PlayerRegistry::of(game_);
  reg.npcDialogue = nullptr;
  reg.listPlayer = nullptr;
  // This hook captures this, so left in place it would search a destroyed catalogue.
  reg.npcServicesOf = nullptr;
}

void ClientServices::FillHooks(Game& game) {
  PlayerRegistry& reg = PlayerRegistry::of(game);
  reg.npcDialogue = npcDialogue_.get();
  reg.listPlayer = listPlayer_.get();
  reg.npcServicesOf = [this](const Entity& npc) { return npcServices_.Find(npc.gameObject().name()); };
  // The zone music is the shell's MusicManager (ShellCanvas), already in the registry.
}

}  // namespace tessera
