/*
 * Builds the character creation window in code and connects its widgets to a UICharacterCreation,
 * which is also handed to the manager. The rows are placed from the top down by lowering y, while
 * the two buttons sit at the bottom edge. The window starts hidden.
 */
#include "ui/CharacterCreationWindow.hpp"

#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/InputField.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "net/NetworkManagerMMO.hpp"
#include "net/UICharacterCreation.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"

namespace tessera {

UICharacterCreation& CharacterCreationWindow::Build(Scene& scene, NetworkManagerMMO& manager) {
  const UISkin& skin = UISkin::of(scene.game());
  // The component sits on its own object and not on the window, so hiding the window leaves it
  // active.
  auto& ui = scene.CreateObject("CharacterCreation").AddComponent<UICharacterCreation>();
  ui.manager = manager;
  constexpr float w = 360.0f, pad = UISkin::kPadding;
  // Sums the title, prompt, name field, two message rows, buttons and six gaps. The last row ends
  // at y = kButtonHeight + 2 * pad, one gap above the buttons, so a new row must be added here
  // too.
  const float h = UISkin::kTitleHeight + UISkin::kRowHeight + UISkin::kButtonHeight + 2 * UISkin::kRowHeight +
                  UISkin::kButtonHeight + 6 * pad;
  GameObject& window = skin.Window(scene, "UICharacterCreation", {0, 0, w, h}, "New character");
  window.AddComponent<UIAnchor>();
  float y = h - UISkin::kTitleHeight - UISkin::kRowHeight - pad;
  skin.Label(scene, window.transform(), "Prompt", {pad, y, w - 2 * pad, UISkin::kRowHeight}, "Name your character",
             UISkin::kFontBody, TextAlign::MiddleCenter);
  y -= UISkin::kButtonHeight + pad;
  GameObject& field = scene.CreateObject("NameInput", &window.transform());
  auto& frt = field.AddComponent<RectTransform>();
  frt.anchoredPosition = {pad, y};
  frt.size = {w - 2 * pad, UISkin::kButtonHeight};
  auto& input = field.AddComponent<InputField>();
  // The limit is read once here, and the message below quotes the same value.
  input.setCharacterLimit(manager.characterNameMaxLength);
  ui.nameInput = input;
  y -= UISkin::kRowHeight + pad;
  Text& invalid = skin.Label(scene, window.transform(), "InvalidName", {pad, y, w - 2 * pad, UISkin::kRowHeight},
                             "Letters, digits and _ only, at most " + std::to_string(manager.characterNameMaxLength),
                             UISkin::kFontSmall, TextAlign::MiddleCenter);
  invalid.color = skin.colors().error;
  ui.invalidNameMessage = invalid.gameObject();
  // This message has fixed text and is hidden as an object, while the refusal line stays active
  // and starts empty.
  invalid.gameObject().SetActive(false);
  y -= UISkin::kRowHeight + pad;
  Text& refusal = skin.Label(scene, window.transform(), "Refusal", {pad, y, w - 2 * pad, UISkin::kRowHeight}, "",
                             UISkin::kFontSmall, TextAlign::MiddleCenter);
  refusal.color = skin.colors().error;
  ui.refusalText = refusal;
  // Three gaps are taken off: left, middle and right. A pad of 12 would give (360 - 36) / 2 = 162
  // for each button.
  const float bw = (w - 3 * pad) * 0.5f;
  ui.createButton = skin.TextButton(scene, window.transform(), "CreateButton", {pad, pad, bw, UISkin::kButtonHeight},
                                    "Create", skin.colors().buttonConfirm);
  ui.cancelButton = skin.TextButton(scene, window.transform(), "CancelButton", {2 * pad + bw, pad, bw, UISkin::kButtonHeight},
                                    "Cancel");
  ui.panel = window;
  window.SetActive(false);
  manager.uiCharacterCreation = ui;
  return ui;
}

}  // namespace tessera
