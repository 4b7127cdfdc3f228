/*
 * Builds and runs the panel where a player names a new character. Create makes the objects and
 * registers the component with the manager, and Start ties the buttons and the field to Submit and
 * Cancel. The manager then calls Show, Hide or ShowRefusal as server messages arrive. `awaiting_`
 * is set once a request is sent and blocks another until one of those three clears it.
 */
#include "net/UICharacterCreation.hpp"

#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/InputField.hpp"
#include "engine/Panel.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "net/NetworkManagerMMO.hpp"

namespace tessera {

UICharacterCreation& UICharacterCreation::Create(Scene& scene, NetworkManagerMMO& manager, Transform* parent) {
  GameObject& root = scene.CreateObject("UICharacterCreation", parent);
  auto& ui = root.AddComponent<UICharacterCreation>();
  ui.manager = manager;
  GameObject& p = scene.CreateObject("Panel", &root.transform(), [](GameObject& o) { o.AddComponent<Panel>(); });
  ui.panel = p;
  ui.nameInput = scene.CreateObject("NameInput", &p.transform(), [](GameObject& o) { o.AddComponent<InputField>(); })
                     .GetComponent<InputField>();
  ui.createButton =
      scene.CreateObject("CreateButton", &p.transform(), [](GameObject& o) { o.AddComponent<Button>(); })
          .GetComponent<Button>();
  ui.cancelButton =
      scene.CreateObject("CancelButton", &p.transform(), [](GameObject& o) { o.AddComponent<Button>(); })
          .GetComponent<Button>();
  ui.invalidNameMessage = scene.CreateObject("InvalidName", &p.transform(), [](GameObject& o) {
    o.AddComponent<Text>().text = "Invalid character name";
  });
  ui.refusalText = scene.CreateObject("Refusal", &p.transform(), [](GameObject& o) { o.AddComponent<Text>(); })
                       .GetComponent<Text>();
  // Only the child panel starts hidden; the root that carries this component is left active.
  p.SetActive(false);
  manager.uiCharacterCreation = ui;
  return ui;
}

void UICharacterCreation::Start() {
  if (createButton) createButton->onClick.AddListener([this] { Submit(); });
  // The submitted text is ignored because Submit reads the field itself, as it does for the
  // button.
  if (nameInput) nameInput->onSubmit.AddListener([this](const std::string&) { Submit(); });
  if (cancelButton) cancelButton->onClick.AddListener([this] { Cancel(); });
}

bool UICharacterCreation::shown() const { return panel && panel->activeSelf(); }

void UICharacterCreation::Show() {
  awaiting_ = false;
  if (refusalText) refusalText->text.clear();
  if (panel) panel->SetActive(true);
}

void UICharacterCreation::Hide() {
  awaiting_ = false;
  if (nameInput) nameInput->setText("");
  if (refusalText) refusalText->text.clear();
  if (panel) panel->SetActive(false);
}

void UICharacterCreation::Submit() {
  if (awaiting_ || !manager || !nameInput) return;
  // Submitting from the field bypasses the button's interactable flag, so the manager's own check
  // is what stops a bad name here.
  if (!manager->RequestCharacterCreate(nameInput->text())) return;
  awaiting_ = true;
  if (refusalText) refusalText->text.clear();
}

void UICharacterCreation::Cancel() {
  Hide();
  // With the panel gone nothing else can be done in the lobby.
  if (manager && manager->state == NetworkState::Lobby) manager->StopClient();
}

// The typed name stays in the field, so the player can correct it and submit again.
void UICharacterCreation::ShowRefusal(const std::string& text) {
  awaiting_ = false;
  if (refusalText) refusalText->text = text;
}

void UICharacterCreation::Update() {
  if (!panel || !manager) return;
  if (manager->state != NetworkState::Lobby) {
    // Covers both a lost connection and entry into the world. Hide also empties the field, and the
    // activeSelf test keeps that from repeating on every update.
    if (panel->activeSelf()) Hide();
    return;
  }
  if (!panel->activeSelf()) return;
  // The conditional yields a temporary string, which the const reference keeps alive until the
  // function ends.
  const std::string& name = nameInput ? nameInput->text() : std::string();
  const bool allowed = manager->IsAllowedCharacterName(name);
  if (createButton) createButton->interactable = allowed && !awaiting_;
  // An empty field disables the button but shows no message, since nothing wrong has been typed
  // yet.
  if (invalidNameMessage) invalidNameMessage->SetActive(!name.empty() && !allowed);
}

}  // namespace tessera
