/*
 * Turns window requests into calls of registered openers. Openers take no arguments, so a request
 * that carries data stores it in a member before calling Open, where the opener can read it
 * through the getters; stored afterwards, the opener would see the previous request's values.
 */
#include "player/HudNpcWindows.hpp"

#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/SoftPopupPanel.hpp"

namespace tessera {

void HudNpcWindows::Open(const std::string& kind, const std::string& what) {
  last_ = kind;
  // A kind registered with an empty function counts as having no window, since calling it would
  // throw.
  if (auto it = openers_.find(kind); it != openers_.end() && it->second) {
    it->second();
    return;
  }
  if (SoftPopupPanel* popup = PlayerRegistry::of(game_).uiSoftPopup) {
    popup->Show(what + " is not open yet", Color::FromBytes(255, 214, 90));
  }
}

void HudNpcWindows::OpenShop(Entity& npc) {
  npc_ = Ref<Entity>(&npc);
  Open("shop", "The shop");
}

void HudNpcWindows::OpenCraft() {
  // Recycling and upgrading write these same bounds, so an earlier smith's range must be reset
  // here.
  levelMin_ = 1;
  levelMax_ = 1000;
  Open("craft", "The workshop");
}
void HudNpcWindows::OpenMerchantPlace(std::int32_t place) {
  merchantPlace_ = place;
  Open("merchantPlace", "The market stall");
}
void HudNpcWindows::OpenNameColor(std::uint8_t grade) {
  nameColorTier_ = grade;
  Open("nameColor", "The name colours");
}
void HudNpcWindows::OpenPatreon(const std::vector<std::string>& supporters) {
  supporters_ = supporters;
  Open("patreon", "The supporters' list");
}
void HudNpcWindows::OpenRecycle(std::int32_t levelMin, std::int32_t levelMax) {
  levelMin_ = levelMin;
  levelMax_ = levelMax;
  Open("recycle", "Recycling");
}

void HudNpcWindows::OpenUpgrade(std::int32_t levelMin, std::int32_t levelMax) {
  levelMin_ = levelMin;
  levelMax_ = levelMax;
  Open("upgrade", "The upgrade forge");
}

}  // namespace tessera
