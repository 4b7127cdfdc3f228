/*
 * Shows the player's bank a page at a time above the carried inventory, and sends the moves of
 * items and gold between the two. A click on a slot opens the popup, whose action either moves a
 * single item or hands a larger stack to the chooser for an amount. Nothing is moved locally: the
 * handlers only send commands, and Draw shows whatever the player's data holds on the next Update.
 * bankSlot and inventorySlot are the common gate for both drawing and clicking, so an empty or
 * unreachable slot is null everywhere. Slots are remembered by index and looked up again when
 * needed.
 */
#include "ui/UIBank.hpp"

#include <algorithm>

#include "economy/MarketCalls.hpp"
#include "economy/PlayerBank.hpp"
#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/InputField.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "player/Player.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "player/UIInventoryPopup.hpp"
#include "player/UIInventoryPopupSplit.hpp"
#include "player/UIWidgets.hpp"
#include "ui/MarketText.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"
#include "ui/UIWindow.hpp"

namespace tessera {

namespace {

constexpr float kStep = UIWidgets::kSlotSize + UIWidgets::kSlotGap;
constexpr float kPad = UISkin::kPadding;
constexpr float kWidth = 2 * kPad + UIBank::kColumns * kStep - UIWidgets::kSlotGap;
// Integers divide before the conversion to float, so the slot count has to be a whole multiple of
// the columns; otherwise the last, partly filled row gets no height. The same holds for the
// inventory rows below.
constexpr float kBankRows = UIBank::kPageSlots / UIBank::kColumns;
constexpr float kInventoryRows = UIBank::kInventoryShown / UIBank::kColumns;
constexpr float kRow = 32.0f;
constexpr float kHeight = UISkin::kTitleHeight + kBankRows * kStep + kRow + 20 + kInventoryRows * kStep + 3 * kRow +
                          4 * kPad;

// Returns null for an index out of range, an empty slot or a player without owner data. The
// pointer leads into the live bank list, so use it at once and do not keep it.
const ItemSlot* bankSlot(const Player& p, int index) {
  const PlayerSyncToOwner* owner = p.syncToOwner();
  // The bank's size and the length of the list are separate values, so both are checked; the
  // shorter one decides. The negative test comes before the cast, which would turn -1 into a huge
  // index.
  if (owner == nullptr || index < 0 || index >= PlayerBank::Size(p) ||
      static_cast<std::size_t>(index) >= owner->inventoryBank.size()) {
    return nullptr;
  }
  const ItemSlot& s = owner->inventoryBank[static_cast<std::size_t>(index)];
  return s.amount > 0 ? &s : nullptr;
}

const ItemSlot* inventorySlot(const Player& p, int index) {
  if (index < 0 || index >= PlayerInventory::UsableSlots(p)) return nullptr;
  const ItemSlot& s = p.inventory[static_cast<std::size_t>(index)];
  return s.amount > 0 ? &s : nullptr;
}

// Fills `views` in reading order from `top` downwards, so a view's place in the vector equals the
// number given to `press`. For the bank that number is the place on the page, not in the whole
// bank. Each click handler holds its own copy of `press`, since the one passed in ends with the
// call.
void grid(Scene& scene, Transform& parent, std::vector<ItemSlotView>& views, int count, float top,
          const std::string& prefix, const std::function<void(int)>& press) {
  for (int i = 0; i < count; ++i) {
    const float x = kPad + static_cast<float>(i % UIBank::kColumns) * kStep;
    const float y = top - static_cast<float>(i / UIBank::kColumns + 1) * kStep;
    views.push_back(ItemSlotView::Create(scene, parent, prefix + std::to_string(i), {x, y}, [press, i] { press(i); }));
  }
}

}  // namespace

// `popup` and `chooser` may be null: without the popup a click on a slot does nothing, and without
// the chooser the popup's action moves one item at a time.
UIBank& UIBank::Create(Scene& scene, UIInventoryPopup* popup, UIInventoryPopupSplit* chooser) {
  const UISkin& skin = UISkin::of(scene.game());
  UIBank& ui = scene.CreateObject("Bank").AddComponent<UIBank>();
  ui.popup = Ref<UIInventoryPopup>(popup);
  ui.chooser = Ref<UIInventoryPopupSplit>(chooser);
  GameObject& w = skin.Window(scene, "UIBank", {0, 0, kWidth, kHeight}, "Bank");
  // Puts the window left of the centre, with 30% of the free width on its left side.
  w.AddComponent<UIAnchor>().pivot = {0.3f, 0.5f};
  UIWindow::Add(scene, w, UIWindow::CloseOption::DeactivateWindow);
  ui.window = Ref<GameObject>(&w);
  Transform& t = w.transform();
  float top = kHeight - UISkin::kTitleHeight;
  ui.capacity = Ref<Text>(&skin.Label(scene, t, "Capacity", {kWidth - 150, top + 4, 110, 26}, "", UISkin::kFontSmall,
                                      TextAlign::MiddleLeft));
  grid(scene, t, ui.bankSlots, kPageSlots, top - kPad, "Bank", [&ui](int i) { ui.PressBank(i); });
  // From here on y is the lower edge of the current row and moves down block by block: page row,
  // inventory title, inventory grid, gold texts, amount field. kHeight adds up the same blocks, so
  // a new row needs room there too.
  float y = top - kPad - kBankRows * kStep - kRow;
  Button& prev = skin.TextButton(scene, t, "Previous", {kPad, y, 44, kRow - 2}, "<");
  prev.onClick.AddListener([&ui] { ui.PreviousPage(); });
  ui.previous = Ref<Button>(&prev);
  ui.pageText = Ref<Text>(&skin.Label(scene, t, "Page", {kPad + 48, y, 70, kRow - 2}, "", UISkin::kFontSmall,
                                      TextAlign::MiddleCenter));
  Button& nxt = skin.TextButton(scene, t, "Next", {kPad + 122, y, 44, kRow - 2}, ">");
  nxt.onClick.AddListener([&ui] { ui.NextPage(); });
  ui.next = Ref<Button>(&nxt);
  skin.TextButton(scene, t, "SortBank", {kWidth - kPad - 170, y, 80, kRow - 2}, "Sort bank").onClick.AddListener([] {
    // The player is looked up at the click, not captured, because the window is built once while
    // the local player can come and go.
    if (Player* p = Player::localPlayer()) MarketCalls::CmdSortInventoryBank(*p);
  });
  skin.TextButton(scene, t, "SortInventory", {kWidth - kPad - 84, y, 84, kRow - 2}, "Sort bag").onClick.AddListener([] {
    if (Player* p = Player::localPlayer()) p->CmdSortInventory();
  });
  y -= 20;
  skin.Label(scene, t, "InventoryTitle", {kPad, y, 200, 18}, "Inventory", UISkin::kFontSmall);
  grid(scene, t, ui.inventorySlots, kInventoryShown, y - 2, "Inventory", [&ui](int i) { ui.PressInventory(i); });
  y -= 2 + kInventoryRows * kStep + kRow;
  ui.purse = Ref<Text>(&skin.Label(scene, t, "Purse", {kPad, y, kWidth / 2 - kPad, kRow - 2}, "", UISkin::kFontSmall));
  ui.bankGold = Ref<Text>(&skin.Label(scene, t, "BankGold", {kWidth / 2, y, kWidth / 2 - kPad, kRow - 2}, "",
                                      UISkin::kFontSmall));
  y -= kRow + 4;
  GameObject& field = scene.CreateObject("Amount", &t);
  auto& frt = field.AddComponent<RectTransform>();
  frt.anchoredPosition = {kPad, y};
  frt.size = {130, kRow - 2};
  field.AddComponent<Panel>().color = skin.colors().slot;
  InputField& input = field.AddComponent<InputField>();
  input.setCharacterLimit(12);
  ui.amount = Ref<InputField>(&input);
  skin.TextButton(scene, t, "Deposit", {kPad + 140, y, 100, kRow - 2}, "Deposit").onClick.AddListener([&ui] {
    ui.Deposit();
  });
  skin.TextButton(scene, t, "Withdraw", {kPad + 246, y, 100, kRow - 2}, "Withdraw").onClick.AddListener([&ui] {
    ui.Withdraw();
  });
  w.SetActive(false);
  return ui;
}

// Rounds up, so one slot more than a full page makes two pages, and an empty bank has none.
int UIBank::LastPage(int bankSlots) { return (std::max(0, bankSlots) + kPageSlots - 1) / kPageSlots; }

void UIBank::Open() {
  page_ = 0;
  // -1 differs from any balance of zero or more, so the first Draw after opening writes both gold
  // texts even if the amounts are the same as last time.
  shownGold_ = shownBank_ = -1;
  if (GameObject* w = window.get()) w->SetActive(true);
}

void UIBank::Close() {
  if (GameObject* w = window.get()) w->SetActive(false);
}

bool UIBank::isOpen() const { return window && window->activeSelf(); }

void UIBank::PreviousPage() { page_ = std::max(0, page_ - 1); }

void UIBank::NextPage() {
  Player* p = Player::localPlayer();
  // Compares with the bank's size at the moment of the click; without a player there is no size to
  // go by and the page stays.
  if (p != nullptr && page_ + 1 < LastPage(PlayerBank::Size(*p))) ++page_;
}

void UIBank::PressBank(int shownIndex) {
  Player* p = Player::localPlayer();
  // Worked out once at the click and then captured, so the popup keeps to the same bank slot even
  // if the page is turned while it is open.
  const int index = page_ * kPageSlots + shownIndex;
  if (p == nullptr || bankSlot(*p, index) == nullptr || !popup) return;
  // The popup gets a function that finds the slot, not a pointer to it, so it can ask again as the
  // bank changes.
  popup->OpenFor([index](const Player& me) { return bankSlot(me, index); }, "Withdraw",
                 [this, index] {
                   Player* me = Player::localPlayer();
                   const ItemSlot* s = me != nullptr ? bankSlot(*me, index) : nullptr;
                   // The slot may have been emptied between opening the popup and pressing its
                   // button, so it is fetched and tested again.
                   if (s == nullptr) return;
                   // A stack of one leaves nothing to choose, so it goes straight out; from two on
                   // the chooser asks for the amount, with the stack's present size passed along.
                   if (s->amount < 2 || !chooser) {
                     MarketCalls::CmdBankToInventory(*me, index, 1);
                   } else {
                     chooser->Open(index, UIInventoryPopupSplit::Mode::BankWithdrawal, s->amount, 0, window.get());
                   }
                 },
                 window.get());
}

void UIBank::PressInventory(int index) {
  Player* p = Player::localPlayer();
  if (p == nullptr || inventorySlot(*p, index) == nullptr || !popup) return;
  // The same course as PressBank in the other direction. The inventory has no pages here, so the
  // view's number is already the slot's index.
  popup->OpenFor([index](const Player& me) { return inventorySlot(me, index); }, "Deposit",
                 [this, index] {
                   Player* me = Player::localPlayer();
                   const ItemSlot* s = me != nullptr ? inventorySlot(*me, index) : nullptr;
                   if (s == nullptr) return;
                   if (s->amount < 2 || !chooser) {
                     MarketCalls::CmdInventoryToBank(*me, index, 1);
                   } else {
                     chooser->Open(index, UIInventoryPopupSplit::Mode::BankDeposit, s->amount, 0, window.get());
                   }
                 },
                 window.get());
}

void UIBank::Deposit() {
  Player* p = Player::localPlayer();
  // Parses the amount field and sends it on without comparing it with the purse; the field keeps
  // its text afterwards. The gold texts change only once Draw sees different balances.
  if (p != nullptr && amount) MarketCalls::CmdDepositGold(*p, MarketText::Parse(amount->text()));
}

void UIBank::Withdraw() {
  Player* p = Player::localPlayer();
  if (p != nullptr && amount) MarketCalls::CmdWithdrawGold(*p, MarketText::Parse(amount->text()));
}

// Needs a local player, which Update makes sure of before calling, and exactly as many views as
// Create's two grids made.
void UIBank::Draw() {
  Player* p = Player::localPlayer();
  const int size = PlayerBank::Size(*p);
  const int last = LastPage(size);
  // A page left over from a larger bank is pulled back to the last existing one; with no pages the
  // bounds are both 0.
  page_ = std::clamp(page_, 0, std::max(0, last - 1));
  if (Text* c = capacity.get()) c->text = std::to_string(size) + " slots";
  // An empty bank has 0 pages but still reads 1/1.
  if (Text* t = pageText.get()) t->text = std::to_string(page_ + 1) + "/" + std::to_string(std::max(1, last));
  if (Button* b = previous.get()) b->gameObject().SetActive(page_ > 0);
  if (Button* b = next.get()) b->gameObject().SetActive(page_ + 1 < last);
  for (int i = 0; i < kPageSlots; ++i) {
    const int index = page_ * kPageSlots + i;
    ItemSlotView& v = bankSlots[static_cast<std::size_t>(i)];
    v.button->gameObject().SetActive(index < size);
    // Past the bank's end this is null, so a hidden view is also cleared and shows no old item
    // when it appears again.
    const ItemSlot* s = bankSlot(*p, index);
    if (s == nullptr) {
      v.ShowEmpty();
    } else {
      v.Show(*s, ItemSlotView::AmountText(*s), ItemSlotView::CooldownLeft(*p, *s));
    }
  }
  const int usable = PlayerInventory::UsableSlots(*p);
  for (int i = 0; i < kInventoryShown; ++i) {
    ItemSlotView& v = inventorySlots[static_cast<std::size_t>(i)];
    v.button->gameObject().SetActive(i < usable);
    const ItemSlot* s = inventorySlot(*p, i);
    if (s == nullptr) {
      v.ShowEmpty();
    } else {
      v.Show(*s, ItemSlotView::AmountText(*s), ItemSlotView::CooldownLeft(*p, *s));
    }
  }
  // Without owner data the banked gold counts as 0.
  const std::int64_t banked = p->syncToOwner() != nullptr ? p->syncToOwner()->goldBank.get() : 0;
  // The slots are redrawn each time, but the gold texts are built only when one of the two amounts
  // differs from what was last shown; a change in either rewrites both.
  if (p->gold() != shownGold_ || banked != shownBank_) {
    shownGold_ = p->gold();
    shownBank_ = banked;
    if (Text* t = purse.get()) t->text = "Carried: " + MarketText::Money(shownGold_);
    if (Text* t = bankGold.get()) t->text = "In the bank: " + MarketText::Money(shownBank_);
  }
}

void UIBank::Update() {
  if (!isOpen()) return;
  // Comes before Draw, which dereferences the player without a test. The window closes when the
  // local player goes away.
  if (Player::localPlayer() == nullptr) {
    Close();
    return;
  }
  Draw();
}

}  // namespace tessera
