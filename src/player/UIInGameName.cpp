/*
 * Writes and places the name label above an entity. Each late update, Refresh first lets
 * PlaceForCrowd choose the label's height and decide whether a head count replaces the name; only
 * a label that still belongs to one player goes on to colour and text. Monsters and other entities
 * skip the crowd logic. Caches of name, level, grade and VIP hold back rewrites of unchanged text
 * and colour.
 */
#include "player/UIInGameName.hpp"

#include <cmath>

#include "engine/Color.hpp"
#include "engine/GameObject.hpp"
#include "engine/Mathf.hpp"
#include "engine/Text.hpp"
#include "engine/Transform.hpp"
#include "player/Player.hpp"
#include "world/GridManager.hpp"

namespace tessera {

namespace {

Color toColor(Color32 c) { return Color::FromBytes(c.r, c.g, c.b, c.a); }

}  // namespace

std::string UIInGameName::StaffPrefix(std::uint8_t adminLevel) {
  switch (adminLevel) {
    case 1: return "[Tester]";
    case 2: return "[MOD]";
    case 3: return "[ADM]";
    default: return "";
  }
}

std::string UIInGameName::LabelText(const std::string& prefix, const std::string& name, std::int32_t level,
                                    bool show) {
  // With names off, the staff prefix goes too and only the level remains.
  if (!show) return "Lv." + std::to_string(level);
  // A name holding '#' is left out but its prefix stays: "[MOD]" at level 12 reads "[MOD] Lv.12".
  const std::string shown = name.find('#') == std::string::npos ? name : "";
  return prefix + shown + " Lv." + std::to_string(level);
}

void UIInGameName::Start() {
  if (!entity) {
    if (Entity* e = gameObject().GetComponentInParent<Entity>()) entity = Ref<Entity>(e);
  }
  if (!text) {
    if (Text* t = gameObject().GetComponent<Text>()) text = Ref<Text>(t);
  }
}

void UIInGameName::Refresh() {
  Entity* e = entity.get();
  Text* label = text.get();
  if (e == nullptr || label == nullptr || Player::localPlayer() == nullptr) return;
  auto* player = dynamic_cast<Player*>(e);
  if (player != nullptr) {
    const bool alone = PlaceForCrowd(*player, *label);
    // Called before the early return, so a label that turns into a crowd count also clears its
    // title line.
    ShowTitle(alone && showName ? player->title.get() : std::string());
    if (!alone) return;
    Recolor(*player, *label);
  } else {
    Place(positionNormal);
    if (e->isMonster()) label->color = toColor(colorMonster);
  }
  // A non-empty nameShow takes the place of the entity's own name.
  const std::string& name = player != nullptr && !player->nameShow.get().empty() ? player->nameShow.get() : e->name();
  if (name == cacheName && e->level() == cacheLevel) return;
  cacheName = name;
  cacheLevel = e->level();
  const std::string prefix = player != nullptr ? StaffPrefix(player->adminLevel.get()) : "";
  label->text = LabelText(prefix, name, cacheLevel, showName);
}

bool UIInGameName::PlaceForCrowd(Player& player, Text& label) {
  // Only an idle player is grouped; in any other state it keeps its own label at the normal
  // height.
  if (player.state() != "IDLE") {
    Place(positionNormal);
    return true;
  }
  const Vector2 at = player.position2D();
  countPlayer = 0;
  countPlayerSide = 0;
  for (const auto& [id, ref] : Player::onlinePlayers()) {
    (void)id;
    const Entity* other = ref.get();
    if (other == nullptr) continue;
    const Vector2 there = other->position2D();
    // The player is not filtered out of the loop, so its own entry counts as one; hence the test
    // for more than 1 below.
    if (Mathf::PositionsEqual(there, at)) ++countPlayer;
    if (Mathf::PositionsEqual(there, at + Vector2{1.0f, 0.0f}) || Mathf::PositionsEqual(there, at - Vector2{1.0f, 0.0f})) {
      ++countPlayerSide;
    }
  }
  const int column = static_cast<int>(GridManager::WorldToCellCenterClient(at).x);
  // Side neighbours stand on columns of opposite parity, so just one of the two moves up: of
  // columns 4 and 5, it is 5. Testing for != 0 also catches negative odd columns, where the
  // remainder is -1.
  Place(countPlayerSide > 0 && column % 2 != 0 ? positionUp : positionNormal);
  if (countPlayer > 1) {
    label.text = std::to_string(countPlayer) + " Players";
    // The label no longer holds the name, so the cache is emptied; otherwise Refresh would see no
    // change and leave the count standing after the crowd parts.
    cacheName.clear();
    return false;
  }
  return true;
}

void UIInGameName::Recolor(const Player& player, Text& label) {
  if (player.grade.get() == cacheGrade && player.vip.get() == cacheVIP) return;
  cacheGrade = player.grade.get();
  cacheVIP = player.vip.get();
  switch (cacheGrade) {
    case 1: label.color = toColor(colorGrade1); break;
    case 2: label.color = toColor(colorGrade2); break;
    case 3: label.color = toColor(colorGrade3); break;
    default: label.color = toColor(colorGrade0); break;
  }
  // Applied after the grade, so the VIP colour wins over every tier.
  if (cacheVIP == 1) label.color = toColor(colorVIP);
}

void UIInGameName::ShowTitle(const std::string& title) {
  Text* line = titleText.get();
  if (line == nullptr || line->text == title) return;
  line->text = title;
  line->color = toColor(colorTitle);
}

void UIInGameName::Place(const Vector3& local) { transform().setLocalPosition(local); }

}  // namespace tessera
