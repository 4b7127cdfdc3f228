/*
 * Runs the rename form from typed name to server answer. Confirm checks the name and raises the
 * question, Send passes it on as a command, and Back returns to the form. The answer does not come
 * back through the call: Update notices that the message counter in EconomyRegistry has moved and
 * shows the text. Update also refreshes the current name and the purchase button about once a
 * second. Open must reset the form first, because Close only hides the window.
 */
#include "ui/UIRename.hpp"

#include "economy/EconomyCommands.hpp"
#include "economy/EconomyRegistry.hpp"
#include "economy/GemPrices.hpp"
#include "economy/RenameRules.hpp"
#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/InputField.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"

namespace tessera {

namespace {

constexpr float kWidth = 420.0f;

// The display name wins; the plain name stands in while the display name is empty.
std::string shownName(Player& p) { return p.nameShow.get().empty() ? p.name() : p.nameShow.get(); }

}  // namespace

// Takes out the space character only, wherever it stands: " Ann Lee" becomes "AnnLee". Tabs and
// other blanks stay.
std::string UIRename::WithoutSpaces(const std::string& typed) {
  std::string kept;
  for (char c : typed) {
    if (c != ' ') kept += c;
  }
  return kept;
}

std::string UIRename::Problem(const std::string& name) { return RenameRules::SizeProblem(name); }

UIRename& UIRename::Create(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  UIRename& ui = scene.CreateObject("Rename").AddComponent<UIRename>();
  const float row = UISkin::kRowHeight, pad = UISkin::kPadding;
  // Has to match the rows laid out below, which are placed by counting y down from this height.
  const float height = UISkin::kTitleHeight + 3 * row + 2 * UISkin::kButtonHeight + 5 * pad;
  GameObject& w = skin.Window(scene, "UIRename", {0, 0, kWidth, height}, "A new name");
  w.AddComponent<UIAnchor>().pivot = {0.5f, 0.6f};
  ui.window = Ref<GameObject>(&w);
  // The listeners in this method hold ui by plain reference, so the component must live as long as
  // the buttons can be pressed.
  skin.CloseButton(scene, w).onClick.AddListener([&ui] { ui.Close(); });
  float y = height - UISkin::kTitleHeight - row;
  ui.current = Ref<Text>(&skin.Label(scene, w.transform(), "Current", {pad, y, kWidth - 2 * pad, row}, ""));
  y -= UISkin::kButtonHeight + pad;
  GameObject& field = scene.CreateObject("NewName", &w.transform());
  auto& frt = field.AddComponent<RectTransform>();
  frt.anchoredPosition = {pad, y};
  frt.size = {kWidth - 3 * pad - 130.0f, UISkin::kButtonHeight};
  field.AddComponent<Panel>().color = skin.colors().slot;
  InputField& input = field.AddComponent<InputField>();
  // Only caps the typing; whether the length will do is decided by Problem when Confirm runs.
  input.setCharacterLimit(20);
  // The text is put back without notifying, or the correction would call this listener again from
  // inside itself.
  input.onValueChanged.AddListener([&input](const std::string& typed) {
    if (typed.find(' ') != std::string::npos) input.SetTextWithoutNotify(WithoutSpaces(typed));
  });
  ui.field = Ref<InputField>(&input);
  ui.okButton = Ref<Button>(&skin.TextButton(scene, w.transform(), "Ok", {kWidth - pad - 130.0f, y, 130.0f, UISkin::kButtonHeight}, "Change"));
  ui.okButton->onClick.AddListener([&ui] { ui.Confirm(); });
  y -= row;
  ui.message = Ref<Text>(&skin.Label(scene, w.transform(), "Message", {pad, y, kWidth - 2 * pad, row}, "", UISkin::kFontSmall));
  y -= UISkin::kButtonHeight + pad;
  const std::string buy = "Buy a rename: " + std::to_string(GemPrices::kRename) + " diamonds";
  ui.buyButton = Ref<Button>(&skin.TextButton(scene, w.transform(), "BuyRename", {pad, y, kWidth - 2 * pad, UISkin::kButtonHeight}, buy));
  ui.buyButton->onClick.AddListener([&ui] { ui.Buy(); });

  // Asked before the name goes: a new name is for good.
  const float ch = 2 * row + UISkin::kButtonHeight + 3 * pad;
  // Lies inside the main window and so goes out of sight with it. Close does not switch it off,
  // which is why Open does.
  GameObject& c = skin.Window(scene, "Confirmation", {pad, pad, kWidth - 2 * pad, ch}, "", &w.transform());
  ui.confirmation = Ref<GameObject>(&c);
  ui.confirmationText = Ref<Text>(&skin.Label(scene, c.transform(), "Text", {pad, ch - pad - 2 * row, kWidth - 4 * pad, 2 * row}, "",
                                              UISkin::kFontBody, TextAlign::MiddleCenter));
  // The inner window is 2 * pad narrower than the outer one, and two buttons need three more gaps,
  // hence five pads in all.
  const float half = (kWidth - 5 * pad) / 2;
  skin.TextButton(scene, c.transform(), "Yes", {pad, pad, half, UISkin::kButtonHeight}, "Yes", skin.colors().buttonConfirm)
      .onClick.AddListener([&ui] { ui.Send(); });
  skin.TextButton(scene, c.transform(), "No", {2 * pad + half, pad, half, UISkin::kButtonHeight}, "No").onClick.AddListener([&ui] { ui.Back(); });
  c.SetActive(false);
  w.SetActive(false);
  return ui;
}

bool UIRename::isOpen() const { return window && window->activeSelf(); }

// Catching up with the message counter keeps an answer from before this opening from being shown
// as new. The window has to be active before Update is called, since Update returns at once for a
// closed window. Text typed earlier stays in the field.
void UIRename::Open() {
  if (!window) return;
  message->text = "";
  confirmation->SetActive(false);
  okButton->gameObject().SetActive(true);
  shownMessages_ = EconomyRegistry::of(game()).renameMessages;
  nextCheck_ = 0.0;
  window->SetActive(true);
  Update();  // right from the first frame shown
}

void UIRename::Close() {
  if (window) window->SetActive(false);
}

// A name that fails leaves the form as it is, with the reason in the message line. One that passes
// hides the Ok button while the question stands; Back brings it back, and Send does so by calling
// Back.
void UIRename::Confirm() {
  const std::string name = WithoutSpaces(field->text());
  if (const std::string problem = Problem(name); !problem.empty()) {
    message->text = problem;
    return;
  }
  message->text = "";
  confirmationText->text = "Be called " + name + " from now on?";
  okButton->gameObject().SetActive(false);
  confirmation->SetActive(true);
}

// The name is read from the field again, not remembered from Confirm, so it is checked again too.
// Back runs in every case, so the question closes even when nothing is sent.
void UIRename::Send() {
  Player* p = Player::localPlayer();
  const std::string name = WithoutSpaces(field->text());
  Back();
  if (p != nullptr && Problem(name).empty()) EconomyCommands::CmdRename(*p, name);
}

void UIRename::Back() {
  confirmation->SetActive(false);
  okButton->gameObject().SetActive(true);
}

// Relies on the interactable state that Update last set, so the balance it goes by can be up to a
// second old.
void UIRename::Buy() {
  if (Player* p = Player::localPlayer(); p != nullptr && buyButton->interactable) EconomyCommands::CmdBuyRename(*p);
}

// Without a local player the form closes, as there is nobody to rename.
void UIRename::Update() {
  if (!isOpen()) return;
  Player* p = Player::localPlayer();
  if (p == nullptr) {
    Close();
    return;
  }
  const EconomyRegistry& e = EconomyRegistry::of(game());
  // Compares the counter and not the text, so the same answer given twice in a row still counts as
  // new and returns the form to its first state.
  if (e.renameMessages != shownMessages_) {
    // Every answer of the server shows, and the form is ready for another try.
    shownMessages_ = e.renameMessages;
    message->text = e.renameMessage;
    Back();
    nextCheck_ = 0.0;  // the name it may have changed shows at once
  }
  // Unscaled time keeps the refresh going at any game speed. A refresh at 12.0 sets the next for
  // 13.0, while a nextCheck_ of 0 lets it through at once.
  const double now = game().clock().unscaledTime();
  if (now < nextCheck_) return;
  nextCheck_ = now + 1.0;
  current->text = "Your name: " + shownName(*p);
  // The name given at creation is changed for free; any other change is bought first.
  const bool free = RenameRules::IsGivenName(shownName(*p));
  buyButton->gameObject().SetActive(!free);
  buyButton->interactable = p->coins.get() >= GemPrices::kRename;
}

}  // namespace tessera
