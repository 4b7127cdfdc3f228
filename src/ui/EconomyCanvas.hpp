#pragma once

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class HudNpcWindows;
class InventoryWindows;
class Scene;
class UICraft;
class UIGemShop;
class UINameColor;
class UIPatreon;
class UIRename;
class UIShop;
class UITrade;

// The client's economy windows, built once with the scene: the shop, the trade (invitation,
// window, picker, choosers), the smith and the supporters' list; the NPC windows open them, and the target frame and
// the inspect window get their trade buttons. Other economy windows (bank, stall, auction) are
// built here beside them.
class EconomyCanvas : public Component {
 public:
  Ref<UIShop> shop;
  Ref<UITrade> trade;
  Ref<UICraft> craft;
  Ref<UIGemShop> gems;
  Ref<UIPatreon> patreon;
  Ref<UIRename> rename;
  Ref<UINameColor> nameColor;

  static EconomyCanvas& Build(Scene& scene, HudNpcWindows& npcWindows, InventoryWindows& items);
};

}  // namespace tessera
