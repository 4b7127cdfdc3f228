#pragma once

#include <cstdint>
#include <string>

#include "engine/Color32.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "engine/Vector3.hpp"

namespace tessera {

class Entity;
class Monster;
class Player;
class Text;

// The name label over a character: staff prefix, name and level, coloured by the player's name
// grade, with the title the player bears on a line of its own above it. Players standing on one
// cell share one label ("3 Players"); of two idle neighbours side by side, the one on the odd
// column raises its label so the two never overlap.
class UIInGameName : public Component {
 public:
  Ref<Entity> entity;
  Ref<Text> text;
  Ref<Text> titleText;  // a child of the label, so it follows wherever the label is placed
  Vector3 positionNormal{0.0f, 1.05f, 0.0f};
  Vector3 positionUp{0.0f, 1.45f, 0.0f};
  // The colour of a name of each bought tier (0 = none), as the dyers show it.
  static constexpr Color32 GradeColor(std::uint8_t grade) {
    switch (grade) {
      case 1: return {120, 220, 255, 255};
      case 2: return {255, 170, 60, 255};
      case 3: return {255, 90, 220, 255};
      default: return {255, 255, 255, 255};
    }
  }
  Color32 colorGrade0 = GradeColor(0);
  Color32 colorGrade1 = GradeColor(1);
  Color32 colorGrade2 = GradeColor(2);
  Color32 colorGrade3 = GradeColor(3);
  Color32 colorVIP{255, 215, 0, 255};
  Color32 colorMonster{255, 196, 120, 255};
  Color32 colorTitle{255, 222, 130, 255};
  bool showName = true;

  std::string cacheName;
  std::int32_t cacheLevel = -1;
  bool cacheAlly = true;
  std::int32_t cacheGrade = -1;
  std::int32_t cacheVIP = -1;
  std::int32_t countPlayer = 0;
  std::int32_t countPlayerSide = 0;

  // "[MOD]Ann Lv.12": the staff prefix, the name unless it holds '#', the level.
  static std::string LabelText(const std::string& prefix, const std::string& name, std::int32_t level, bool showName);
  static std::string StaffPrefix(std::uint8_t adminLevel);

  void Refresh();

 protected:
  void Start() override;
  void LateUpdate() override { Refresh(); }

 private:
  // False when the crowd's count replaced the name this frame.
  bool PlaceForCrowd(Player& player, Text& label);
  void Recolor(const Player& player, Text& label);
  // Empty hides the line (no title, names hidden, or a crowd's count in the label).
  void ShowTitle(const std::string& title);
  void Place(const Vector3& local);
};

}  // namespace tessera
