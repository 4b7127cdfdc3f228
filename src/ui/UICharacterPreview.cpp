/*
 * Drives the character window: three colour sliders, two facing arrows and two gender buttons. A
 * slider move goes to Sent, which notes the value and the time and sends the hue command. On each
 * Update with the window open, Follow reads the colours and bodies the player has now and moves
 * the sliders and gender label to match, leaving alone a slider whose request is still waiting for
 * its answer. The window therefore settles on the player's synced state, not on what was asked
 * for.
 */
#include "ui/UICharacterPreview.hpp"

#include <algorithm>
#include <cmath>

#include "data/PlayerClass.hpp"
#include "data/ScriptableItem.hpp"
#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Panel.hpp"
#include "engine/Scene.hpp"
#include "engine/Slider.hpp"
#include "engine/Text.hpp"
#include "player/ColorPalettes.hpp"
#include "player/Player.hpp"
#include "player/UIWidgets.hpp"
#include "player/WindowRoom.hpp"
#include "engine/StableHash.hpp"
#include "ui/PlayerViewer.hpp"

namespace tessera {

namespace {

constexpr Vector2 kSize{420.0f, 300.0f};
constexpr double kAnswerWait = 1.0;  // seconds a sent value waits for the server's colour
constexpr const char* kLabels[3] = {"Head wear", "Armour", "Skin"};

// The row is the part and the column the player's class: part 1 with class 2 reads color2Mage.
// Part is clamped to 0 to 2 and a class past the last one uses the last column, so kClassCount
// must not exceed the table's four columns.
std::uint8_t colourIndex(const Player& p, int part) {
  const SyncVar<std::uint8_t>* table[3][4] = {
      {&p.color1Warrior, &p.color1Hunter, &p.color1Mage, &p.color1Priest},
      {&p.color2Warrior, &p.color2Hunter, &p.color2Mage, &p.color2Priest},
      {&p.color3Warrior, &p.color3Hunter, &p.color3Mage, &p.color3Priest}};
  return table[std::clamp(part, 0, 2)][std::min<int>(p.currentClass.get(), kClassCount - 1)]->get();
}

// Worn pieces are stored by hash, so the name is hashed once and compared with each entry.
bool wears(const Player& p, const char* name) {
  const std::int32_t hash = GetStableHashCode(name);
  return std::any_of(p.visualEquipment.begin(), p.visualEquipment.end(),
                     [hash](const ItemVisual& v) { return v.item.hash == hash; });
}

}  // namespace

UICharacterPreview& UICharacterPreview::Create(Scene& scene) {
  GameObject& holder = scene.CreateObject("CharacterPreview");
  auto& ui = holder.AddComponent<UICharacterPreview>();
  GameObject& root = UIWidgets::Box(scene, "Window", &holder.transform(), {200.0f, 160.0f}, kSize);
  root.AddComponent<Panel>().color = UIWidgets::PanelColor();
  ui.window = Ref<GameObject>(&root);
  Transform& t = root.transform();
  UIWidgets::TextChild(scene, "Title", t, {12.0f, kSize.y - 28.0f}, {260.0f, 22.0f}, "Character", 17);
  UIWidgets::ButtonChild(scene, "Close", t, {kSize.x - 46.0f, kSize.y - 32.0f}, {34.0f, 26.0f}, "X", [&ui] { ui.Close(); });
  ui.preview = Ref<PlayerViewer>(&PlayerViewer::Create(root, 12.0f, 64.0f, 180.0f));
  UIWidgets::ButtonChild(scene, "TurnLeft", t, {12.0f, 20.0f}, {86.0f, 32.0f}, "<", [&ui] { ui.Turn(-1); });
  UIWidgets::ButtonChild(scene, "TurnRight", t, {106.0f, 20.0f}, {86.0f, 32.0f}, ">", [&ui] { ui.Turn(1); });
  for (int part = 0; part < 3; ++part) {
    // The sliders stack downward at 214, 158 and 102, each with its label 24 above.
    const float y = 214.0f - part * 56.0f;
    UIWidgets::TextChild(scene, std::string("Label") + kParts[static_cast<std::size_t>(part)], t, {206.0f, y + 24.0f},
                         {140.0f, 18.0f}, kLabels[part], 14);
    Slider& s = UIWidgets::SliderChild(scene, std::string("Slider") + kParts[static_cast<std::size_t>(part)], t,
                                       {206.0f, y}, {202.0f, 22.0f});
    s.setMaxValue(static_cast<float>(ColorPalettes::kSliderMax));
    s.setWholeNumbers(true);
    // Added after the range is set, so setting up the slider cannot send a command. The value is
    // rounded because the command takes a whole number.
    s.onValueChanged.AddListener([&ui, part](float v) { ui.Sent(part, static_cast<std::int32_t>(std::lround(v))); });
    ui.sliders[static_cast<std::size_t>(part)] = Ref<Slider>(&s);
  }
  ui.genderText = Ref<Text>(&UIWidgets::TextChild(scene, "Gender", t, {206.0f, 62.0f}, {200.0f, 18.0f}, "", 14));
  ui.maleButton = Ref<Button>(&UIWidgets::ButtonChild(scene, "Male", t, {206.0f, 20.0f}, {96.0f, 32.0f}, "Male",
                                                      [&ui] { ui.WearGender(false); }));
  ui.femaleButton = Ref<Button>(&UIWidgets::ButtonChild(scene, "Female", t, {312.0f, 20.0f}, {96.0f, 32.0f}, "Female",
                                                        [&ui] { ui.WearGender(true); }));
  root.SetActive(false);
  return ui;
}

bool UICharacterPreview::isOpen() const { return window && window->activeSelf(); }

void UICharacterPreview::Open() {
  if (!window) return;
  // With no value marked as sent, Follow does not hold back on an old request, and the first move
  // sends even if it repeats one from the last visit.
  sent_ = {-1, -1, -1};
  // Gender returns 0, 1 or 2, so -1 makes Follow write the label afresh.
  shownGender_ = -1;
  WindowRoom::Centre(*window);
  window->SetActive(true);
  // Places the sliders at once instead of waiting for the next Update.
  if (const Player* p = Player::localPlayer()) Follow(*p);
}

void UICharacterPreview::Close() {
  if (window) window->SetActive(false);
}

// Facing order as the arrows turn it: down, left, up, right.
void UICharacterPreview::Turn(int step) {
  // Lists direction values in turning order, since their numeric order is not the order of a turn.
  // From direction 1, at position 2, a step of 1 reaches position 3, direction 3.
  static constexpr int kRound[4] = {0, 2, 1, 3};
  if (!preview) return;
  // A direction not found in the round counts as position 0.
  int at = 0;
  for (int i = 0; i < 4; ++i) at = kRound[i] == preview->direction ? i : at;
  // C++ keeps the sign in %, so 4 is added: from position 0 a step of -1 gives -1, then 3, which
  // is direction 3.
  preview->direction = kRound[((at + step) % 4 + 4) % 4];
}

void UICharacterPreview::Slide(int part, float value) {
  if (part >= 0 && part < 3 && sliders[static_cast<std::size_t>(part)]) sliders[static_cast<std::size_t>(part)]->setValue(value);
}

void UICharacterPreview::Sent(int part, std::int32_t value) {
  Player* p = Player::localPlayer();
  if (p == nullptr || part < 0 || part >= 3) return;
  // A repeat of the last value sent for this part is dropped before the time is noted, so it
  // neither sends again nor prolongs the wait.
  if (value == sent_[static_cast<std::size_t>(part)]) return;
  sent_[static_cast<std::size_t>(part)] = value;
  sentAt_[static_cast<std::size_t>(part)] = game().clock().unscaledTime();
  p->CmdUpdateHue(kParts[static_cast<std::size_t>(part)], value);
}

// Sends one command per piece of the chosen gender that is not worn yet, so pressing the button
// again with the whole set on sends nothing.
void UICharacterPreview::WearGender(bool female) {
  Player* p = Player::localPlayer();
  if (p == nullptr) return;
  // Every one of these belongs to every character: wearing them buys nothing.
  for (const char* name : female ? kFemale : kMale) {
    if (!wears(*p, name)) p->CmdEquipOfBuyVisual(name);
  }
}

// Judged by the head body alone. The male one is tested first, so it decides if both are found.
int UICharacterPreview::Gender(const Player& player) {
  if (wears(player, "HeadBody1")) return 1;
  if (wears(player, "HeadBody2")) return 2;
  return 0;
}

// A slider shows where the colour worn sits along its palette, unless it was just moved and
// the server has not answered yet.
void UICharacterPreview::Follow(const Player& player) {
  const double now = game().clock().unscaledTime();
  for (int part = 0; part < 3; ++part) {
    // Palettes are asked for by part number from 1, while the arrays here count from 0.
    const auto palette = ColorPalettes::PaletteFor(static_cast<std::uint8_t>(part + 1), player.grade.get());
    const std::uint8_t index = colourIndex(player, part);
    Slider& s = *sliders[static_cast<std::size_t>(part)];
    const auto value = static_cast<std::int32_t>(std::lround(s.value()));
    // A value sent at 10.0 keeps its slider waiting at 10.4 but no longer at 11.0; after that the
    // slider goes back to the colour actually worn if the two differ.
    const bool waiting = sent_[static_cast<std::size_t>(part)] >= 0 && now - sentAt_[static_cast<std::size_t>(part)] < kAnswerWait;
    // Palette indexes are compared, not slider values, so a slider resting elsewhere within the
    // right colour is not pulled away from where the player left it.
    if (ColorPalettes::IndexForSlider(palette, value) != index && !waiting) {
      // Written without notifying, or this correction would come back through Sent as a new
      // request.
      const std::int32_t at = ColorPalettes::SliderForIndex(palette, index);
      s.SetValueWithoutNotify(static_cast<float>(at));  // the slider writes its whole value on itself
    }
  }
  const int gender = Gender(player);
  if (gender != shownGender_) {
    shownGender_ = gender;
    genderText->text = gender == 1 ? "Male" : gender == 2 ? "Female" : "";
  }
}

void UICharacterPreview::Update() {
  Player* p = Player::localPlayer();
  if (p == nullptr) {
    Close();
    return;
  }
  if (isOpen()) Follow(*p);
}

}  // namespace tessera
