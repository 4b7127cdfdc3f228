/*
 * Creates the economy windows in the scene and joins them to the rest of the interface through
 * callbacks. The windows are stored on the canvas, and openers are registered by name with the NPC
 * windows. Last, the target and inspect windows found in the scene get their trade callbacks, so
 * those must exist before Build runs. The callbacks hold references to the windows, the NPC
 * windows and the player registry, which have to outlive them.
 */
#include "ui/EconomyCanvas.hpp"

#include "economy/IAPManager.hpp"
#include "economy/TradeRules.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "player/HudNpcWindows.hpp"
#include "player/InventoryWindows.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/UIInspect.hpp"
#include "player/UITarget.hpp"
#include "ui/UICraft.hpp"
#include "ui/UIGemShop.hpp"
#include "ui/UINameColor.hpp"
#include "ui/UIPatreon.hpp"
#include "ui/UIRename.hpp"
#include "ui/UIShop.hpp"
#include "ui/UITrade.hpp"

namespace tessera {

EconomyCanvas& EconomyCanvas::Build(Scene& scene, HudNpcWindows& npcWindows, InventoryWindows& items) {
  EconomyCanvas& canvas = scene.CreateObject("EconomyCanvas").AddComponent<EconomyCanvas>();
  UIShop& shop = UIShop::Create(scene);
  shop.inventory = items.inventory;
  shop.chooser = items.chooser;
  UITrade& trade = UITrade::Create(scene);
  trade.chooser = items.chooser;
  trade.popup = items.popup;
  UICraft& craft = UICraft::Create(scene);
  canvas.shop = Ref<UIShop>(&shop);
  canvas.trade = Ref<UITrade>(&trade);
  canvas.craft = Ref<UICraft>(&craft);
  canvas.gems = Ref<UIGemShop>(&UIGemShop::Create(scene));
  UIPatreon& patreon = UIPatreon::Create(scene);
  canvas.patreon = Ref<UIPatreon>(&patreon);
  scene.CreateObject("IAPManager").AddComponent<IAPManager>();

  // The NPC is looked up when the opener runs, not when it is registered; with no last NPC the
  // shop is not opened.
  npcWindows.SetOpener("shop", [&shop, &npcWindows] {
    if (Entity* npc = npcWindows.lastNpc()) shop.Open(*npc);
  });
  // The Scribe's rename and the Dyers' name colours, each NPC its own tier.
  UIRename& rename = UIRename::Create(scene);
  UINameColor& colour = UINameColor::Create(scene);
  // Reads through canvas.gems, so the gem shop must be created and stored before this point.
  colour.gemShop = canvas.gems->window;
  canvas.rename = Ref<UIRename>(&rename);
  canvas.nameColor = Ref<UINameColor>(&colour);
  npcWindows.SetOpener("rename", [&rename] { rename.Open(); });
  npcWindows.SetOpener("nameColor", [&colour, &npcWindows] { colour.Open(npcWindows.nameColorTier()); });
  npcWindows.SetOpener("patreon", [&patreon, &npcWindows] { patreon.Open(npcWindows.supporters()); });
  // One craft window serves this opener and the next two, told apart by mode. The level range is
  // read at each opening, so it follows the current values.
  npcWindows.SetOpener("craft", [&craft, &npcWindows] {
    craft.Open(UICraft::Mode::Fuse, npcWindows.levelMin(), npcWindows.levelMax());
  });
  npcWindows.SetOpener("upgrade", [&craft, &npcWindows] {
    craft.Open(UICraft::Mode::Upgrade, npcWindows.levelMin(), npcWindows.levelMax());
  });
  npcWindows.SetOpener("recycle", [&craft, &npcWindows] {
    craft.Open(UICraft::Mode::Recycle, npcWindows.levelMin(), npcWindows.levelMax());
  });

  // The trade buttons of the target frame and of the inspect window.
  auto tradeWith = [](const Player* other) {
    Player* me = Player::localPlayer();
    if (me != nullptr && other != nullptr && other != me) UITrade::TradeWith(*me, *other);
  };
  auto canTrade = [](const Player& other) {
    const Player* me = Player::localPlayer();
    return me != nullptr && TradeRules::CanStartTradeWith(*me, &other);
  };
  PlayerRegistry& reg = PlayerRegistry::of(scene.game());
  for (UITarget* t : scene.FindObjectsOfType<UITarget>()) {
    t->onTrade = [tradeWith] {
      // The cast turns a missing target or one that is not a player into null, which tradeWith
      // ignores.
      if (Player* me = Player::localPlayer()) tradeWith(dynamic_cast<Player*>(me->target()));
    };
    t->canTrade = canTrade;
  }
  for (UIInspect* i : scene.FindObjectsOfType<UIInspect>()) {
    i->onTrade = [tradeWith, &reg] { tradeWith(reg.inspectedPlayer.get()); };
    i->canTrade = canTrade;
  }
  return canvas;
}

}  // namespace tessera
