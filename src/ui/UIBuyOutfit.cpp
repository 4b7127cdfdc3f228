/*
 * Runs the purchase window for one outfit piece. Open remembers the piece, hides the window it was
 * called from and fills in the title and price; Update then keeps the gem count, the shortage
 * prompt and the buy button in step with the player's coins. Buy hands a question to the shared
 * UIConfirmation, whose callback sends the command and closes this window. Close brings the hidden
 * window back and forgets the piece.
 */
#include "ui/UIBuyOutfit.hpp"

#include <string>

#include "data/VisualEquipmentItem.hpp"
#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Panel.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "player/UIWidgets.hpp"
#include "player/WindowRoom.hpp"
#include "ui/OutfitPieces.hpp"
#include "ui/PlayerViewer.hpp"
#include "ui/UIConfirmation.hpp"

namespace tessera {

namespace {
constexpr Vector2 kSize{360.0f, 280.0f};
}

UIBuyOutfit& UIBuyOutfit::Create(Scene& scene) {
  GameObject& holder = scene.CreateObject("BuyOutfit");
  // The component sits on the holder, while only the child window is switched on and off.
  auto& ui = holder.AddComponent<UIBuyOutfit>();
  GameObject& root = UIWidgets::Box(scene, "Window", &holder.transform(), {270.0f, 170.0f}, kSize);
  root.AddComponent<Panel>().color = UIWidgets::PanelColor();
  ui.window = Ref<GameObject>(&root);
  Transform& t = root.transform();
  ui.title = Ref<Text>(&UIWidgets::TextChild(scene, "Title", t, {12.0f, kSize.y - 28.0f}, {kSize.x - 24.0f, 22.0f}, "", 17));
  ui.preview = Ref<PlayerViewer>(&PlayerViewer::Create(root, 12.0f, 70.0f, 160.0f));
  ui.price = Ref<Text>(&UIWidgets::TextChild(scene, "Price", t, {186.0f, 190.0f}, {160.0f, 20.0f}, "", 15));
  ui.gems = Ref<Text>(&UIWidgets::TextChild(scene, "Gems", t, {186.0f, 162.0f}, {160.0f, 20.0f}, "", 15));
  ui.morePrompt = Ref<Text>(&UIWidgets::TextChild(scene, "More", t, {186.0f, 100.0f}, {164.0f, 54.0f},
                                                   "Not enough diamonds.\nThe shop sells more.", 13));
  ui.morePrompt->color = Color::FromBytes(214, 68, 43);
  ui.buyButton = Ref<Button>(&UIWidgets::ButtonChild(scene, "Buy", t, {186.0f, 20.0f}, {160.0f, 36.0f}, "Buy", [&ui] { ui.Buy(); }));
  UIWidgets::ButtonChild(scene, "Back", t, {12.0f, 20.0f}, {160.0f, 36.0f}, "Back", [&ui] { ui.Close(); });
  root.SetActive(false);
  return ui;
}

bool UIBuyOutfit::isOpen() const { return window && window->activeSelf(); }

void UIBuyOutfit::Open(const VisualEquipmentItem& piece, GameObject* from) {
  if (!window) return;
  // Only the address is kept, so the piece must outlive the open window; Close clears both this
  // pointer and the preview's copy.
  piece_ = &piece;
  from_ = Ref<GameObject>(from);
  if (from != nullptr) from->SetActive(false);
  WindowRoom::Centre(*window);
  title->text = "Buy " + piece.itemName;
  price->text = "Price: " + std::to_string(piece.itemMallPrice) + " diamonds";
  if (preview) preview->visualCheck = &piece;
  // Makes the next Update recompute affordability for this price, even if the balance is the same
  // as for the previous piece.
  shownCoins_ = -1;
  window->SetActive(true);
}

void UIBuyOutfit::Close() {
  if (window) window->SetActive(false);
  if (from_) from_->SetActive(true);
  from_ = Ref<GameObject>();
  piece_ = nullptr;
  if (preview) preview->visualCheck = nullptr;
}

void UIBuyOutfit::Buy() {
  Player* p = Player::localPlayer();
  UIConfirmation* confirm = UIConfirmation::singleton(game());
  if (p == nullptr || piece_ == nullptr || confirm == nullptr || !OutfitPieces::Affordable(*p, *piece_)) return;
  // Copied now, because the callback runs later, when Close may already have cleared piece_.
  const std::string name = piece_->name();
  const std::string question = "Buy " + piece_->itemName + " for " + std::to_string(piece_->itemMallPrice) + " diamonds?";
  // The callback tests this Ref before closing; if the window is gone by then, the command is
  // still sent. The player is looked up again for the same reason.
  Ref<UIBuyOutfit> self(this);
  confirm->Show(question, [self, name] {
    Player* local = Player::localPlayer();
    if (local == nullptr) return;
    local->CmdEquipOfBuyVisual(name);
    if (self) self->Close();
  });
}

void UIBuyOutfit::Update() {
  Player* p = Player::localPlayer();
  // Losing the player or dying goes through Close, so the window this one was opened from returns
  // too.
  if (p == nullptr || p->health() <= 0) {
    if (isOpen()) Close();
    return;
  }
  if (!isOpen() || piece_ == nullptr) return;
  // Text and button are touched only when the coins differ from the last count drawn.
  if (p->coins.get() == shownCoins_) return;
  shownCoins_ = p->coins.get();
  gems->text = "You have: " + std::to_string(shownCoins_);
  const bool affordable = OutfitPieces::Affordable(*p, *piece_);
  morePrompt->gameObject().SetActive(!affordable);
  buyButton->interactable = affordable;
}

}  // namespace tessera
