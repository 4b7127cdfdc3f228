/*
 * Pages through the outfit pieces for the player's class and lets the player try on, wear, take
 * off or go on to buy them. Build makes the window and a fixed set of cells once; Update calls
 * Refresh while the window is open, which refills the cells from pieces_ when something shown has
 * changed. Cell callbacks turn a place on the page into an index over the whole list. TryOn
 * touches only the preview, while Act sends a command or opens the purchase window. The weapon
 * window shares all this and swaps only List.
 */
#include "ui/UIOutfit.hpp"

#include <algorithm>

#include "data/PlayerClass.hpp"
#include "data/VisualEquipmentItem.hpp"
#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/Image.hpp"
#include "engine/Panel.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "player/UIWidgets.hpp"
#include "player/WindowRoom.hpp"
#include "ui/OutfitPieces.hpp"
#include "ui/PlayerViewer.hpp"
#include "ui/UIBuyOutfit.hpp"

namespace tessera {

namespace {

constexpr int kColumns = 5;
constexpr float kCellW = 104.0f;
constexpr float kCellH = 112.0f;
constexpr float kListX = 150.0f;
// 682 by 310: the list starts at 150, followed by five columns of 104 and a margin of 12; two rows
// of 112 have 34 above them and 52 below.
constexpr Vector2 kSize{kListX + kColumns * kCellW + 12.0f, 34.0f + 2 * kCellH + 52.0f};

// Folds the worn pieces into one number, so Refresh can spot a change without keeping a copy of
// them. Their count and order both enter it; no pieces gives 0.
std::size_t signature(const Player& p) {
  std::size_t s = p.visualEquipment.size();
  for (const ItemVisual& v : p.visualEquipment) s = s * 31 + static_cast<std::uint32_t>(v.item.hash);
  return s;
}

std::string label(OutfitPieces::Action action, const VisualEquipmentItem& piece) {
  switch (action) {
    case OutfitPieces::Action::Equip: return "Wear";
    case OutfitPieces::Action::Buy: return "Buy " + std::to_string(piece.itemMallPrice);
    case OutfitPieces::Action::TakeOff: return "Take off";
    case OutfitPieces::Action::Worn: return "Worn";
    case OutfitPieces::Action::NotSold: return "Not sold";
  }
  return "";
}

}  // namespace

void UIOutfit::Build(UIOutfit& ui, Scene& scene, GameObject& holder, const std::string& title) {
  GameObject& root = UIWidgets::Box(scene, "Window", &holder.transform(), {120.0f, 150.0f}, kSize);
  root.AddComponent<Panel>().color = UIWidgets::PanelColor();
  ui.window = Ref<GameObject>(&root);
  Transform& t = root.transform();
  UIWidgets::TextChild(scene, "Title", t, {12.0f, kSize.y - 28.0f}, {300.0f, 22.0f}, title, 17);
  UIWidgets::ButtonChild(scene, "Close", t, {kSize.x - 46.0f, kSize.y - 32.0f}, {34.0f, 26.0f}, "X", [&ui] { ui.Close(); });
  ui.preview = Ref<PlayerViewer>(&PlayerViewer::Create(root, 12.0f, 90.0f, 128.0f));
  ui.gems = Ref<Text>(&UIWidgets::TextChild(scene, "Gems", t, {12.0f, 56.0f}, {130.0f, 18.0f}, "", 13));
  for (int i = 0; i < OutfitPieces::kPerPage; ++i) {
    const int row = i / kColumns, column = i % kColumns;
    // Positions count up from the bottom, so row 0 gets the larger y, 164. Cell 7 is row 1, column
    // 2: x = 150 + 2 * 104 = 358, y = 52.
    const Vector2 at{kListX + column * kCellW, 52.0f + (1 - row) * kCellH};
    GameObject& cell = UIWidgets::Box(scene, "Piece" + std::to_string(i), &t, at, {kCellW - 6.0f, kCellH - 6.0f});
    cell.AddComponent<Panel>().color = UIWidgets::SlotColor();
    Entry e;
    e.root = Ref<GameObject>(&cell);
    // The callback reads page_ when pressed, not when built: with ten to a page, cell 3 on the
    // second page gives 1 * 10 + 3 = 13.
    Button& picture = UIWidgets::ButtonChild(scene, "Picture", cell.transform(), {25.0f, 58.0f}, {48.0f, 48.0f}, "",
                                             [&ui, i] { ui.TryOn(ui.page_ * OutfitPieces::kPerPage + i); });
    e.picture = Ref<Button>(&picture);
    e.icon = Ref<Image>(&picture.gameObject().AddComponent<Image>());
    e.name = Ref<Text>(&UIWidgets::TextChild(scene, "Name", cell.transform(), {4.0f, 32.0f}, {kCellW - 14.0f, 26.0f}, "", 11));
    e.action = Ref<Button>(&UIWidgets::ButtonChild(scene, "Action", cell.transform(), {4.0f, 4.0f}, {kCellW - 14.0f, 26.0f}, "",
                                                   [&ui, i] { ui.Act(ui.page_ * OutfitPieces::kPerPage + i); }));
    ui.entries_.push_back(e);
  }
  ui.leftArrow = Ref<Button>(&UIWidgets::ButtonChild(scene, "Left", t, {kListX, 12.0f}, {44.0f, 30.0f}, "<", [&ui] { ui.PageLeft(); }));
  ui.rightArrow = Ref<Button>(&UIWidgets::ButtonChild(scene, "Right", t, {kSize.x - 56.0f, 12.0f}, {44.0f, 30.0f}, ">",
                                                      [&ui] { ui.PageRight(); }));
  ui.pageText = Ref<Text>(&UIWidgets::TextChild(scene, "Page", t, {kListX + 60.0f, 18.0f}, {120.0f, 18.0f}, "", 13));
  root.SetActive(false);
}

UIOutfit& UIOutfit::Create(Scene& scene, const std::string& category, const std::string& title) {
  GameObject& holder = scene.CreateObject("Outfit" + category);
  auto& ui = holder.AddComponent<UIOutfit>();
  ui.category = category;
  Build(ui, scene, holder, title);
  return ui;
}

std::vector<const VisualEquipmentItem*> UIOutfit::List(const Player& player, int classIndex) const {
  return OutfitPieces::ForCategory(player, category, classIndex);
}

bool UIOutfit::isOpen() const { return window && window->activeSelf(); }

void UIOutfit::Open() {
  if (!window) return;
  page_ = 0;
  // No class has index -1, so the next Refresh cannot return early and lists the pieces anew.
  shownClass_ = -1;
  if (preview) preview->visualCheck = nullptr;
  WindowRoom::Centre(*window);
  window->SetActive(true);
}

void UIOutfit::Close() {
  if (window) window->SetActive(false);
}

int UIOutfit::pages() const { return OutfitPieces::Pages(static_cast<int>(pieces_.size())); }

// Only page_ moves here; Refresh sees that it differs from shownPage_ and redraws the cells.
void UIOutfit::PageLeft() { page_ = OutfitPieces::ClampPage(page_ - 1, static_cast<int>(pieces_.size())); }
void UIOutfit::PageRight() { page_ = OutfitPieces::ClampPage(page_ + 1, static_cast<int>(pieces_.size())); }

void UIOutfit::TryOn(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= pieces_.size() || !preview) return;
  const VisualEquipmentItem* piece = pieces_[static_cast<std::size_t>(index)];
  // A second press on the same picture clears the preview again. The player's real equipment is
  // not touched.
  preview->visualCheck = preview->visualCheck == piece ? nullptr : piece;
}

void UIOutfit::Act(int index) {
  Player* p = Player::localPlayer();
  if (p == nullptr || index < 0 || static_cast<std::size_t>(index) >= pieces_.size()) return;
  const VisualEquipmentItem& piece = *pieces_[static_cast<std::size_t>(index)];
  // The action is worked out afresh from the player's present state, since the button's label may
  // date from an earlier frame. Wearing and taking off send the same command with the piece's
  // name.
  switch (OutfitPieces::ActionFor(*p, piece, p->currentClass.get())) {
    case OutfitPieces::Action::Equip:
    case OutfitPieces::Action::TakeOff:
      p->CmdEquipOfBuyVisual(piece.name());
      break;
    case OutfitPieces::Action::Buy:
      // Gems are spent only through the purchase window's question.
      if (buyWindow) buyWindow->Open(piece, window.get());
      break;
    case OutfitPieces::Action::Worn:
    case OutfitPieces::Action::NotSold:
      break;
  }
}

void UIOutfit::Refresh(const Player& player) {
  const int cls = std::min<int>(player.currentClass.get(), kClassCount - 1);
  const PlayerSyncToOwner* owner = player.syncToOwner();
  const std::size_t owned = owner != nullptr ? owner->bankVisuals.size() : 0;
  const std::size_t worn = signature(player);
  if (cls == shownClass_ && worn == shownWorn_ && owned == shownOwned_ && player.coins.get() == shownCoins_ &&
      page_ == shownPage_) {
    return;
  }
  // Only a new class or a changed number of owned pieces rebuilds the list. A change in diamonds,
  // worn pieces or page redraws the cells from the list already held.
  if (cls != shownClass_ || owned != shownOwned_) pieces_ = List(player, cls);
  shownClass_ = cls;
  shownWorn_ = worn;
  shownOwned_ = owned;
  shownCoins_ = player.coins.get();
  // Clamped after the rebuild, as the new list may be shorter, and before shownPage_ is stored, or
  // the next frame could see a difference and draw again.
  page_ = OutfitPieces::ClampPage(page_, static_cast<int>(pieces_.size()));
  shownPage_ = page_;
  for (int i = 0; i < OutfitPieces::kPerPage; ++i) {
    const std::size_t at = static_cast<std::size_t>(page_ * OutfitPieces::kPerPage + i);
    Entry& e = entries_[static_cast<std::size_t>(i)];
    e.root->SetActive(at < pieces_.size());
    // Cells past the end of the list are hidden and must not index pieces_. With 12 pieces, the
    // second page fills cells 0 and 1 and hides the other eight.
    if (at >= pieces_.size()) continue;
    const VisualEquipmentItem& piece = *pieces_[at];
    const OutfitPieces::Action action = OutfitPieces::ActionFor(player, piece, cls);
    e.icon->sprite = piece.image;
    e.name->text = piece.itemName;
    if (Text* l = UIWidgets::LabelOf(*e.action)) l->text = label(action, piece);
    e.action->interactable = action == OutfitPieces::Action::Equip || action == OutfitPieces::Action::TakeOff ||
                             action == OutfitPieces::Action::Buy;
  }
  const bool several = pages() > 1;
  leftArrow->gameObject().SetActive(several);
  rightArrow->gameObject().SetActive(several);
  pageText->text = several ? "Page " + std::to_string(page_ + 1) + " / " + std::to_string(pages()) : "";
  gems->text = "Diamonds: " + std::to_string(shownCoins_);
}

void UIOutfit::Update() {
  Player* p = Player::localPlayer();
  if (p == nullptr || p->health() <= 0) {
    Close();
    return;
  }
  if (isOpen()) Refresh(*p);
}

UIOutfitWeapon& UIOutfitWeapon::Create(Scene& scene) {
  GameObject& holder = scene.CreateObject("OutfitWeapon");
  auto& ui = holder.AddComponent<UIOutfitWeapon>();
  // category stays unset, as this class's List does not read it. The shared code reaches the
  // weapon list through the virtual call in Refresh.
  Build(ui, scene, holder, "Weapon looks");
  return ui;
}

std::vector<const VisualEquipmentItem*> UIOutfitWeapon::List(const Player& player, int classIndex) const {
  return OutfitPieces::Weapons(player, classIndex);
}

}  // namespace tessera
