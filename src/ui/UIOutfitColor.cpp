/*
 * Runs the colour window and ties the other look windows to it. Create builds them once and
 * ShareRoom registers them, so that windows which would overlap can close each other. Select, also
 * called when Toggle opens the window, marks the palette as stale, and Update redraws it for the
 * local player's grade. Press sends the chosen index as a command and changes nothing locally, so
 * the focus moves once the player's own colour value does.
 */
#include "ui/UIOutfitColor.hpp"

#include <functional>
#include <utility>

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Image.hpp"
#include "engine/Input.hpp"
#include "engine/InputField.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/ColorPalettes.hpp"
#include "player/Player.hpp"
#include "player/InventoryWindows.hpp"
#include "player/UIEquipment.hpp"
#include "player/UIInventory.hpp"
#include "player/UIInventoryPopup.hpp"
#include "player/UIWidgets.hpp"
#include "player/WindowRoom.hpp"
#include "ui/PlayerViewer.hpp"
#include "ui/UIBuyOutfit.hpp"
#include "ui/UICharacterPreview.hpp"
#include "ui/UIOutfit.hpp"

namespace tessera {

namespace {

constexpr int kColumns = 4;
constexpr float kSwatch = 34.0f;

// Rows are the colour slot, columns the class: slot 2 with class 1 reads color2Hunter. Slot 0
// counts as 1, and a class above 3 reads the Priest column, so the lookup stays inside the table.
std::uint8_t currentIndex(const Player& p, std::uint8_t which) {
  const SyncVar<std::uint8_t>* table[3][4] = {
      {&p.color1Warrior, &p.color1Hunter, &p.color1Mage, &p.color1Priest},
      {&p.color2Warrior, &p.color2Hunter, &p.color2Mage, &p.color2Priest},
      {&p.color3Warrior, &p.color3Hunter, &p.color3Mage, &p.color3Priest}};
  return table[std::clamp<int>(which, 1, 3) - 1][std::min<int>(p.currentClass.get(), 3)]->get();
}

// Four swatches to a row, 40 apart, rows going down. Swatch 6 is column 2, row 1: x = 150 + 80 =
// 230, y = 196 - 40 = 156. Update places the focus with the same sum.
Vector2 swatchAt(int i) {
  return {150.0f + (i % kColumns) * (kSwatch + 6.0f), 196.0f - (i / kColumns) * (kSwatch + 6.0f)};
}

}  // namespace

UIOutfitColor& UIOutfitColor::Create(Scene& scene) {
  GameObject& holder = scene.CreateObject("OutfitColor");
  auto& ui = holder.AddComponent<UIOutfitColor>();
  GameObject& root = UIWidgets::Box(scene, "UIOutfitColor", &holder.transform(), {180.0f, 170.0f}, {450.0f, 290.0f});
  root.AddComponent<Panel>().color = UIWidgets::PanelColor();
  ui.window = Ref<GameObject>(&root);
  Transform& t = root.transform();
  UIWidgets::TextChild(scene, "Title", t, {12.0f, 260.0f}, {200.0f, 22.0f}, "Colours", 17);
  const char* tabs[3] = {"Head wear", "Armour", "Skin"};
  for (int i = 0; i < 3; ++i) {
    const auto which = static_cast<std::uint8_t>(i + 1);
    UIWidgets::ButtonChild(scene, std::string("Tab") + std::to_string(which), t, {12.0f, 200.0f - i * 38.0f},
                           {118.0f, 32.0f}, tabs[i], [&ui, which] { ui.Select(which); });
  }
  ui.preview = Ref<PlayerViewer>(&PlayerViewer::Create(root, 26.0f, 12.0f, 80.0f));
  // Six larger than a swatch each way, which leaves an edge of 3 around the worn colour once
  // Update has placed it.
  Image& focus = UIWidgets::ImageChild(scene, "Focus", t, {0.0f, 0.0f}, {kSwatch + 6.0f, kSwatch + 6.0f});
  focus.sprite = "Ui/Square";
  focus.color = Color::white();
  ui.focus = Ref<Image>(&focus);
  // All the buttons are made up front and Update hides those the palette does not fill. buttons_
  // and swatches_ share one index, which is also the colour index Press sends.
  for (int i = 0; i < kMaxButtons; ++i) {
    Button& b = UIWidgets::ButtonChild(scene, "Colour" + std::to_string(i), t, swatchAt(i), {kSwatch, kSwatch}, "",
                                       [&ui, i] { ui.Press(i); });
    Image& swatch = b.gameObject().AddComponent<Image>();
    swatch.sprite = "Ui/Square";
    ui.buttons_.push_back(Ref<Button>(&b));
    ui.swatches_.push_back(Ref<Image>(&swatch));
  }
  ui.morePrompt = Ref<Text>(&UIWidgets::TextChild(scene, "More", t, {130.0f, 12.0f}, {190.0f, 36.0f},
                                                   "A name colour grade\nopens more colours", 12));
  UIWidgets::ButtonChild(scene, "Close", t, {404.0f, 256.0f}, {34.0f, 26.0f}, "X", [&ui] { ui.Toggle(); });
  ui.buyOutfit = Ref<UIBuyOutfit>(&UIBuyOutfit::Create(scene));
  ui.outfits = Ref<UIOutfit>(&UIOutfit::Create(scene, "Armor", "Outfits"));
  ui.hats = Ref<UIOutfit>(&UIOutfit::Create(scene, "Hat", "Hats"));
  ui.weapons = Ref<UIOutfitWeapon>(&UIOutfitWeapon::Create(scene));
  ui.characterPreview = Ref<UICharacterPreview>(&UICharacterPreview::Create(scene));
  // Each opens in the colour window's place and brings nothing back: the Look button does.
  auto opener = [&ui](auto open) {
    // open is held by copy because the callback runs after Create has returned and its locals are
    // gone.
    return [&ui, open] {
      if (ui.window) ui.window->SetActive(false);
      open(ui);
    };
  };
  const std::pair<const char*, std::function<void()>> more[] = {
      {"Outfits", opener([](UIOutfitColor& u) { u.outfits->Open(); })},
      {"Hats", opener([](UIOutfitColor& u) { u.hats->Open(); })},
      {"Weapons", opener([](UIOutfitColor& u) { u.weapons->Open(); })},
      {"Character", opener([](UIOutfitColor& u) { u.characterPreview->Open(); })},
  };
  for (std::size_t i = 0; i < std::size(more); ++i) {
    UIWidgets::ButtonChild(scene, more[i].first, t, {330.0f, 200.0f - static_cast<float>(i) * 38.0f}, {108.0f, 32.0f},
                           more[i].first, more[i].second);
  }
  // All three lists share one purchase window. The casts give the initializer list a single type,
  // as weapons points to a derived class.
  for (UIOutfit* list : {ui.outfits.get(), static_cast<UIOutfit*>(ui.hats.get()), static_cast<UIOutfit*>(ui.weapons.get())}) {
    list->buyWindow = ui.buyOutfit;
  }
  ui.genderMarker = Ref<Text>(&UIWidgets::TextChild(scene, "GenderMarker", t, {330.0f, 40.0f}, {108.0f, 18.0f}, "", 13));
  root.SetActive(false);
  // A child of the holder, not of the window, so hiding the window leaves this button in view to
  // open it again.
  ui.openButton = Ref<Button>(&UIWidgets::ButtonChild(scene, "LookButton", holder.transform(), {242.0f, 10.0f},
                                                      {56.0f, 48.0f}, "Look", [&ui] { ui.Toggle(); }));
  ShareRoom(ui, scene);
  return ui;
}

// The look windows and the item windows give way to each other where they would overlap: the
// look family closes as a whole, so a purchase window never brings back the list it hid.
void UIOutfitColor::ShareRoom(UIOutfitColor& ui, Scene& scene) {
  auto& room = ui.gameObject().AddComponent<WindowRoom>();
  ui.room = Ref<WindowRoom>(&room);
  auto closeLooks = [&ui] { ui.CloseAll(); };
  room.Watch(*ui.window, 1, closeLooks);
  for (UIOutfit* list : {ui.outfits.get(), ui.hats.get(), static_cast<UIOutfit*>(ui.weapons.get())}) {
    room.Watch(*list->window, 1, closeLooks);
  }
  room.Watch(*ui.buyOutfit->window, 1, closeLooks);
  room.Watch(*ui.characterPreview->window, 1, closeLooks);
  // Looked up once, so the item windows must be in the scene before Create runs; without them only
  // the look windows are watched.
  InventoryWindows* items = scene.FindObjectOfType<InventoryWindows>();
  if (items == nullptr) return;
  if (UIInventory* inventory = items->inventory.get()) room.Watch(inventory->gameObject(), 0, [inventory] { inventory->Show(false); });
  if (UIEquipment* equipment = items->equipment.get()) {
    room.Watch(equipment->gameObject(), 0, [equipment] {
      // Checked first, so that a request to close an equipment window already shut does not toggle
      // it open.
      if (equipment->isOpen()) equipment->Toggle();
    });
  }
  if (UIInventoryPopup* card = items->popup.get()) room.Watch(card->gameObject(), 0, [card] { card->Close(false); });
}

void UIOutfitColor::CloseAll() {
  // The purchase window goes first: closing it may bring back the list it hid, and the lists are
  // closed right after. Toggle keeps the same order.
  if (buyOutfit && buyOutfit->isOpen()) buyOutfit->Close();
  for (UIOutfit* list : {outfits.get(), hats.get(), static_cast<UIOutfit*>(weapons.get())}) {
    if (list != nullptr) list->Close();
  }
  if (characterPreview) characterPreview->Close();
  if (window) window->SetActive(false);
}

bool UIOutfitColor::isOpen() const { return window && window->activeSelf(); }

void UIOutfitColor::Toggle() {
  if (!window) return;
  // Opening the colours shuts the other look windows; hiding them returns early and leaves the
  // others alone.
  const bool open = !isOpen();
  if (open) WindowRoom::Centre(*window);
  window->SetActive(open);
  if (!open) return;
  Select(1);  // colour 1 is chosen first
  // One look window at a time: the colours take the place of the outfit lists and the preview.
  if (buyOutfit && buyOutfit->isOpen()) buyOutfit->Close();
  for (UIOutfit* list : {outfits.get(), hats.get(), static_cast<UIOutfit*>(weapons.get())}) {
    if (list != nullptr) list->Close();
  }
  if (characterPreview) characterPreview->Close();
}

void UIOutfitColor::Select(std::uint8_t which) {
  selected_ = std::clamp<std::uint8_t>(which, 1, 3);
  // No palette has -1 colours, so the next Update with the window open redraws. Until then Press
  // turns down every index, since none is below -1.
  shownCount_ = -1;
}

void UIOutfitColor::Press(int index) {
  Player* p = Player::localPlayer();
  if (p == nullptr || index < 0 || index >= shownCount_) return;
  p->CmdUpdateColor(selected_, static_cast<std::uint8_t>(index));
}

void UIOutfitColor::Update() {
  Player* p = Player::localPlayer();
  if (openButton) openButton->gameObject().SetActive(p != nullptr);
  if (p == nullptr) {
    if (window) window->SetActive(false);
    return;
  }
  bool typing = false;  // keys typed into a text field (the chat) open nothing
  for (const InputField* field : scene().FindObjectsOfType<InputField>()) typing = typing || field->isFocused();
  // Comes before the open check, so a window opened by the key is filled in the same frame.
  if (!typing && Input::of(game()).GetKeyDown(key)) Toggle();
  if (!isOpen()) return;
  const std::uint8_t grade = p->grade.get();
  const auto palette = ColorPalettes::PaletteFor(selected_, grade);
  const int count = std::min<int>(static_cast<int>(palette.size()), kMaxButtons);
  // A new grade can bring other colours in the same number, so the count alone would not tell when
  // to redraw. The count is capped at 16: a palette of 20 would show its first 16.
  if (count != shownCount_ || grade != shownGrade_ || selected_ != shownSelected_) {
    shownCount_ = count;
    shownGrade_ = grade;
    shownSelected_ = selected_;
    for (int i = 0; i < kMaxButtons; ++i) {
      buttons_[static_cast<std::size_t>(i)]->gameObject().SetActive(i < count);
      if (i < count) swatches_[static_cast<std::size_t>(i)]->color = palette[static_cast<std::size_t>(i)].toColor();
    }
    morePrompt->gameObject().SetActive(grade == 0);
  }
  const int gender = UICharacterPreview::Gender(*p);
  // shownGender_ starts at -1, so the first gender read is written out; a value other than 1 or 2
  // leaves the text blank.
  if (gender != shownGender_) {
    shownGender_ = gender;
    genderMarker->text = gender == 1 ? "Body: male" : gender == 2 ? "Body: female" : "";
  }
  const int worn = currentIndex(*p, selected_);
  // The worn colour may lie outside the palette shown, such as index 9 with 8 buttons, and the
  // focus is then hidden. For index 6 the swatch is at (230, 156) and the focus goes to (227,
  // 153).
  focus->gameObject().SetActive(worn < count);
  if (worn < count) {
    const Vector2 at = swatchAt(worn);
    focus->GetComponent<RectTransform>()->anchoredPosition = {at.x - 3.0f, at.y - 3.0f};
  }
}

}  // namespace tessera
