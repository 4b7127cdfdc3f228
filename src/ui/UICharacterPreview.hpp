#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;
class Player;
class PlayerViewer;
class Scene;
class Slider;
class Text;

// The character up close: turned with the arrows, its head wear, armour and skin chosen along
// their palettes with three sliders (each move asks the server, which answers with the colour
// every client then draws), and the two gender buttons that wear the bodies of their gender.
class UICharacterPreview : public Component {
 public:
  static constexpr std::array<const char*, 3> kParts = {"Head", "Armor", "Skin"};
  static constexpr std::array<const char*, 5> kMale = {"HeadBody1", "Hunter1", "Mage1", "Warrior1", "Priest1"};
  static constexpr std::array<const char*, 5> kFemale = {"HeadBody2", "Hunter2", "Mage2", "Warrior2", "Priest2"};

  static UICharacterPreview& Create(Scene& scene);

  void Open();
  void Close();
  bool isOpen() const;
  void Turn(int step);
  // Moves slider `part` (0 head, 1 armour, 2 skin) as a person would.
  void Slide(int part, float value);
  void WearGender(bool female);
  // 1 male, 2 female, 0 neither body worn.
  static int Gender(const Player& player);

  Ref<GameObject> window;
  Ref<PlayerViewer> preview;
  std::array<Ref<Slider>, 3> sliders;
  Ref<Text> genderText;
  Ref<Button> maleButton;
  Ref<Button> femaleButton;

 protected:
  void Update() override;

 private:
  void Sent(int part, std::int32_t value);
  void Follow(const Player& player);
  std::array<std::int32_t, 3> sent_{-1, -1, -1};
  std::array<double, 3> sentAt_{0.0, 0.0, 0.0};
  int shownGender_ = -1;
};

}  // namespace tessera
