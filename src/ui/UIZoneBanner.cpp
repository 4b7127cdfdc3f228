#include "ui/UIZoneBanner.hpp"

#include "engine/CanvasGroup.hpp"
#include "engine/Collider2D.hpp"
#include "engine/GameObject.hpp"
#include "engine/Image.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "engine/UISkin.hpp"
#include "player/Player.hpp"
#include "ui/FillImageAnim.hpp"
#include "player/PlayerRegistry.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISoftPopup.hpp"
#include "ui/WorldTextCopy.hpp"
#include "ui/WorldTextFade.hpp"
#include "world/DestroyAfter.hpp"
#include "world/ZoneType.hpp"

namespace tessera {

namespace {

constexpr float kWidth = 420.0f;
constexpr float kHeight = 56.0f;

WorldTextFade& FadeOut(GameObject& o) {
  auto& fade = o.AddComponent<WorldTextFade>();
  fade.delay = UIZoneBanner::kFadeDelay;
  fade.duration = UIZoneBanner::kFadeSeconds;
  return fade;
}

// The smallest area of the map that holds the player and whose flags the server gave it: the
// boss room inside the dungeon, the duel ring beside the village.
const ZoneType* AreaOf(const Player& player) {
  const ZoneType* best = nullptr;
  float bestSize = 0.0f;
  const auto flags = ToMask(player.zoneFlags());
  for (const ZoneType* zone : player.scene().FindObjectsOfType<ZoneType>()) {
    const Collider2D* area = zone->colliderPvp.get();
    if (area == nullptr || !MaskHasFlag(flags, ToMask(zone->flag)) || !area->OverlapPoint(player.position2D())) continue;
    const Rect b = area->bounds();
    if (best == nullptr || b.width * b.height < bestSize) best = zone, bestSize = b.width * b.height;
  }
  return best;
}

}  // namespace

std::string UIZoneBanner::ZoneName(const Player& player) {
  if (!player.inJailArea()) {
    if (const ZoneType* area = AreaOf(player); area != nullptr && !area->gameObject().name().empty()) {
      const bool open = HasZone(area->flag, eZoneType::Pvp) && !HasZone(area->flag, eZoneType::FriendlyPvp);
      return area->gameObject().name() + (open ? " - players may attack you" : "");
    }
  }
  if (player.inJailArea()) return "Jail";
  if (player.inBossArea()) return "Boss lair";
  if (player.inDungeonArea()) return "Dungeon";
  if (player.inFriendlyPvp()) return "Duel ring";
  if (player.inPvpArea()) return "PvP area - players may attack you";
  if (player.inVillageArea()) return "Village";
  return "The fields";
}

void UIZoneBanner::Update() {
  const Player* me = Player::localPlayer();
  if (me == nullptr) {
    shown_.clear();  // the next world entry names its area again
    return;
  }
  // The areas are looked up only when the player changed cell or the server changed its flags.
  const Cell cell = Cell::Of(me->position2D());
  if (shown_.empty() || cell != lastCell_ || me->zoneFlags() != lastFlags_) {
    lastCell_ = cell;
    lastFlags_ = me->zoneFlags();
    std::string name = ZoneName(*me);
    if (name != shown_) {
      shown_ = std::move(name);
      ShowBanner(shown_);
    }
  }
  // The banner shares its place with the large popup, which has the more urgent word.
  GameObject* b = banner_.get();
  CanvasGroup* group = b != nullptr ? b->GetComponent<CanvasGroup>() : nullptr;
  const auto* popup = dynamic_cast<const UISoftPopup*>(PlayerRegistry::of(game()).uiSoftPopup);
  if (group != nullptr) group->alpha = popup != nullptr && popup->shown() ? 0.0f : 1.0f;
}

void UIZoneBanner::ShowBanner(const std::string& name) {
  if (GameObject* old = banner_.get()) scene().Destroy(*old);
  Scene& s = scene();
  const UISkin& skin = UISkin::of(game());
  GameObject& root = s.CreateObject("ZoneBanner", &transform());
  root.SetActive(false);  // built whole first: the animations start when it is shown
  auto& rt = root.AddComponent<RectTransform>();
  rt.size = {kWidth, kHeight};
  auto& anchor = root.AddComponent<UIAnchor>();
  anchor.pivot = {0.5f, 1.0f};
  anchor.offset = {0.0f, -UISoftPopup::TopGap(s) + 6.0f};  // where the large popup shows
  root.AddComponent<CanvasGroup>().blocksPointer = false;  // the world stays tappable beneath
  // The shadow is made first so that the title is drawn over it.
  Text& shadow = skin.Label(s, root.transform(), "Shadow", {2, 12, kWidth, kHeight - 12}, "", UISkin::kFontLarge,
                            TextAlign::MiddleCenter);
  shadow.color = Color::FromBytes(0, 0, 0, 200);
  Text& title = skin.Label(s, root.transform(), "Title", {0, 14, kWidth, kHeight - 12}, name, UISkin::kFontLarge,
                           TextAlign::MiddleCenter);
  title.color = skin.colors().title;
  auto& copy = shadow.gameObject().AddComponent<WorldTextCopy>();
  copy.source = Ref<Text>(&title);
  copy.destination = Ref<Text>(&shadow);
  FadeOut(shadow.gameObject());
  FadeOut(title.gameObject());
  GameObject& line = s.CreateObject("Underline", &root.transform());
  auto& lineRect = line.AddComponent<RectTransform>();
  lineRect.anchoredPosition = {kWidth * 0.2f, 8.0f};
  lineRect.size = {kWidth * 0.6f, 3.0f};
  Image& fill = line.AddComponent<Image>();
  fill.color = skin.colors().windowBorder;
  auto& grow = root.AddComponent<FillImageAnim>();
  grow.fillImage = Ref<Image>(&fill);
  root.AddComponent<DestroyAfter>().seconds = kShownSeconds;
  banner_ = Ref<GameObject>(&root);
  root.SetActive(true);
}

}  // namespace tessera
