/*
 * Plays one side of a trade, or the check after a server restart, by clicking and typing through
 * the client's own windows. Update runs once per frame and, when the input is idle, passes control
 * to the script of the role; each script is a switch on the step number whose cases return false
 * to wait or after Next, and true when the run is over. The Inviter and Answerer run in two
 * clients and keep in time through the trade state that reaches their windows. `mark_` carries a
 * value from one step to a later one.
 */
#include "frontend/TradePlayTest.hpp"

#include <SDL.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "data/ScriptableItem.hpp"
#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/StableHash.hpp"
#include "engine/Text.hpp"
#include "frontend/FrontendApp.hpp"
#include "frontend/PlayInput.hpp"
#include "frontend/WorldTaps.hpp"
#include "player/InventoryWindows.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "engine/InputField.hpp"
#include "player/UIInspect.hpp"
#include "player/UIInventory.hpp"
#include "player/UIInventoryPopup.hpp"
#include "player/UIInventoryPopupSplit.hpp"
#include "ui/ClientApp.hpp"
#include "ui/UIGemShop.hpp"
#include "economy/EconomyRegistry.hpp"
#include "economy/GemPrices.hpp"
#include "ui/UIGoldChoose.hpp"
#include "ui/UINameColor.hpp"
#include "ui/UIPatreon.hpp"
#include "ui/UIRename.hpp"
#include "ui/UIPopupNew.hpp"
#include "ui/UIShop.hpp"
#include "ui/UITrade.hpp"
#include "world/Npc.hpp"

namespace tessera {

namespace {

// A step that waits on the other window waits as long as that window's steps take.
constexpr double kStepLimit = 60.0;
// The first pack must raise the diamonds by at least this much before a script goes on.
constexpr std::int64_t kPackGems = 100;

std::string nameOf(std::int32_t hash) {
  const ScriptableItem* data = ScriptableItem::Find(hash);
  return data != nullptr ? data->name() : "";
}

// First inventory slot that holds some of the item, or -1. A slot with amount 0 counts as empty
// whatever hash it has.
int slotOf(const Player& p, const char* name) {
  for (std::size_t i = 0; i < p.inventory.size(); ++i) {
    const ItemSlot& s = p.inventory[i];
    if (s.amount > 0 && s.item.hash == GetStableHashCode(name)) return static_cast<int>(i);
  }
  return -1;
}

// Turns an inventory slot into a position in the offer list, the number the "Own" widgets are
// named by: if slot 7 is the first item offered, the result is 0 and its widget is "Own0".
int OfferEntryOf(const Player& p, int slot) {
  for (std::size_t i = 0; i < p.tradeOfferItems.size(); ++i) {
    if (p.tradeOfferItems[i].index == slot) return static_cast<int>(i);
  }
  return -1;
}

// Both slot and amount must match, so three potions offered where two were asked for does not
// count.
bool offers(const Player& p, int slot, std::int32_t amount) {
  for (const ItemTrade& e : p.tradeOfferItems) {
    if (e.index == slot && e.amount == amount) return true;
  }
  return false;
}

// Depth first, with the root itself included. Inactive objects are found as well, so the steps
// test for an open window before they click inside it.
GameObject* findNamed(GameObject* root, const std::string& name) {
  if (root == nullptr) return nullptr;
  if (root->name() == name) return root;
  for (Transform* c : root->transform().children()) {
    if (GameObject* found = findNamed(&c->gameObject(), name)) return found;
  }
  return nullptr;
}

// Gives null for a widget that is missing or hidden, so a note shows which windows were open. The
// y is turned to count from the top: window height 600, y 100 and rect height 50 give 450.
nlohmann::json RectOf(const GameObject* o, int pixelHeight) {
  const RectTransform* rt = o != nullptr ? o->GetComponent<RectTransform>() : nullptr;
  if (rt == nullptr || !o->activeInHierarchy()) return nullptr;
  const Rect r = rt->screenRect();
  return {{"x", r.x}, {"y", static_cast<float>(pixelHeight) - r.y - r.height}, {"w", r.width}, {"h", r.height}};
}

bool trading(const Player& p) { return p.state() == "TRADING"; }

}  // namespace

// taps_ is built from `*input_`, so the class has to declare input_ before it; members are
// initialised in the order of declaration.
TradePlayTest::TradePlayTest(ClientApp& client, FrontendApp& app, std::filesystem::path artefacts, Transcript transcript,
                             Role role)
    : client_(client), app_(app), artefacts_(std::move(artefacts)), transcript_(std::move(transcript)), role_(role),
      input_(std::make_unique<PlayInput>(app)), taps_(std::make_unique<WorldTaps>(client, app, *input_)) {
  std::filesystem::create_directories(artefacts_);
}

TradePlayTest::~TradePlayTest() = default;

// An unknown word returns false and leaves `role` as it was.
bool TradePlayTest::ParseRole(const std::string& text, Role& role) {
  if (text == "invite") role = Role::Inviter;
  else if (text == "answer") role = Role::Answerer;
  else if (text == "recheck") role = Role::Recheck;
  else if (text == "recheck-rename") role = Role::RecheckRename;
  else return false;
  return true;
}

void TradePlayTest::BeginFrame() { input_->BeginFrame(); }

// Clears what belongs to a single step. lastTap_ at -1 means no tap yet and pressedFrom_ at -1
// means no digit press is waiting to show, which Retry, ConfirmLock and PressTowards rely on.
void TradePlayTest::Next(const std::string& said) {
  if (transcript_) transcript_(said);
  ++step_;
  stepTime_ = 0.0;
  lastTap_ = -1.0;
  pressedFrom_ = -1;
}

// Returns true so that a script can hand the result straight back: to Update, true means the run
// is over.
bool TradePlayTest::Fail(const std::string& why) {
  failure_ = why;
  done_ = true;
  return true;
}

// True while a notice's panel shows, clicked or not, which keeps Update from running a step
// beneath it.
bool TradePlayTest::CloseNotice() {
  for (UIPopupNew* notice : client_.game().scene().FindObjectsOfType<UIPopupNew>()) {
    GameObject* panel = notice->panel.get();
    if (panel == nullptr || !panel->activeInHierarchy()) continue;
    if (Button* ok = panel->GetComponentInChildren<Button>(); ok != nullptr && input_->idle()) {
      input_->ClickWidget(ok->gameObject());
    }
    return true;
  }
  return false;
}

bool TradePlayTest::Click(GameObject* widget) { return widget != nullptr && input_->ClickWidget(*widget); }

bool TradePlayTest::ClickNamed(GameObject* root, const std::string& name) { return Click(findNamed(root, name)); }

// The only other player on the server.
Npc* TradePlayTest::FindNpc(const std::string& name) const {
  for (Npc* n : client_.game().scene().FindObjectsOfType<Npc>()) {
    if (n->gameObject().name() == name && n->gameObject().activeInHierarchy()) return n;
  }
  return nullptr;
}

// A tap now and again while `done` does not hold yet: the first at once, then one a second.
void TradePlayTest::Retry(const std::function<bool()>& tap) {
  // A tap that returns false leaves lastTap_ alone and is tried again on the next call. One that
  // succeeds at 0.6 seconds blocks the next until 1.6.
  if (stepTime_ - lastTap_ < 1.0 && lastTap_ >= 0.0) return;
  if (tap()) lastTap_ = stepTime_;
}

// The lock asks once more: a press on its Lock while that question shows (true while it does).
bool TradePlayTest::ConfirmLock(UITrade& trade, bool note) {
  // With no question showing, the caller goes on to check the lock status itself, so it can call
  // this first without knowing whether the question has come up yet or has already gone.
  if (!trade.lockPanel->activeSelf()) return false;
  // The press sets lastTap_ above zero, so there is one press per step.
  if (lastTap_ < 0.0 && stepTime_ >= 0.3) {
    if (note) Moment("lock_confirm");
    ClickNamed(trade.lockPanel.get(), "ConfirmLock");
    lastTap_ = stepTime_;
  }
  return true;
}

// One press on the "+" (or "-") of the lowest digit still short of (or past) `target`; false
// once none is. The next press waits until the last one shows in the window, so a slow frame
// never turns one press into two; a press that shows nothing for a few seconds was lost.
bool TradePlayTest::PressTowards(UIGoldChoose& chooser, std::int64_t target) {
  // While the amount still equals the one before the press, that press has not shown; after four
  // seconds it counts as lost and the digit is pressed again.
  if (pressedFrom_ >= 0 && chooser.amount() == pressedFrom_ && stepTime_ - lastTap_ < 4.0) return true;
  pressedFrom_ = -1;
  for (int i = 0; i < chooser.digits; ++i) {
    // Going from 0 to 25, digit 0 differs first, so More0 is pressed until it shows 5; then digit
    // 1 differs and More1 is pressed twice.
    const int shown = UIGoldChoose::Digit(chooser.amount(), i), wanted = UIGoldChoose::Digit(target, i);
    if (shown == wanted) continue;
    ClickNamed(chooser.window.get(), (shown < wanted ? "More" : "Less") + std::to_string(i));
    pressedFrom_ = chooser.amount();
    lastTap_ = stepTime_;
    return true;
  }
  return false;
}

// Takes the first registered player that is not the local one, so it suits a server with two
// players on it. Null until the other one is known here.
Player* TradePlayTest::Partner() const {
  const Player* me = client_.localPlayer();
  for (const auto& [id, ref] : Player::onlinePlayers()) {
    auto* p = dynamic_cast<Player*>(ref.get());
    if (p != nullptr && p != me) return p;
  }
  return nullptr;
}

void TradePlayTest::Moment(const std::string& name) {
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%02d_", ++moments_);
  const std::filesystem::path shot = artefacts_ / (prefix + name + ".png");
  app_.RequestScreenshot(shot);
  const int h = app_.window().pixelHeight();
  Scene& scene = client_.game().scene();
  nlohmann::json note;
  note["moment"] = name;
  note["screenshot"] = shot.string();
  // Without a local player, as when a run fails before entering the world, these keys are simply
  // absent.
  if (const Player* p = client_.localPlayer()) {
    note["name"] = p->nameShow.get();
    note["state"] = p->state();
    note["gold"] = p->gold();
    note["coins"] = p->coins.get();
    nlohmann::json inventory = nlohmann::json::array();
    // Empty slots are written too, so an entry's place in the array is its slot number.
    for (const ItemSlot& s : p->inventory) inventory.push_back({{"item", s.amount > 0 ? nameOf(s.item.hash) : ""}, {"amount", s.amount}});
    note["inventory"] = inventory;
  }
  if (UITrade* t = scene.FindObjectOfType<UITrade>()) {
    note["UITrade"] = RectOf(t->window.get(), h);
    note["UITradeRequest"] = RectOf(t->request.get(), h);
    note["UITradePicker"] = RectOf(t->picker.get(), h);
    note["ownStatus"] = t->ownStatus->text;
    note["partnerStatus"] = t->partnerStatus->text;
    note["ownMoney"] = t->ownMoney->text;
    for (UIGoldChoose* c : {t->goldChooser.get(), t->gemChooser.get()}) {
      if (c != nullptr) note[c->gems ? "gemChooser" : "goldChooser"] = {{"open", c->isOpen()}, {"amount", c->amount()}, {"rect", RectOf(c->window.get(), h)}};
    }
    note["partnerMoney"] = t->partnerMoney->text;
  }
  if (UIShop* s = scene.FindObjectOfType<UIShop>()) note["UIShop"] = RectOf(s->window.get(), h);
  if (UIRename* r = scene.FindObjectOfType<UIRename>()) {
    note["UIRename"] = RectOf(r->window.get(), h);
    note["renameMessage"] = r->message->text;
  }
  if (UINameColor* c = scene.FindObjectOfType<UINameColor>()) {
    note["UINameColor"] = RectOf(c->window.get(), h);
    note["nameColourPrice"] = c->price->text;
  }
  if (UITrade* t = scene.FindObjectOfType<UITrade>()) note["UITradeLockPanel"] = RectOf(t->lockPanel.get(), h);
  if (InventoryWindows* w = scene.FindObjectOfType<InventoryWindows>(); w != nullptr && w->popup) {
    note["card"] = RectOf(&w->popup->gameObject(), h);
    note["cardTitle"] = w->popup->title->text;
  }
  if (UIGemShop* g = scene.FindObjectOfType<UIGemShop>()) note["UIGemShop"] = RectOf(g->window.get(), h);
  if (UIPatreon* list = scene.FindObjectOfType<UIPatreon>()) {
    note["UIPatreon"] = RectOf(list->window.get(), h);
    nlohmann::json names = nlohmann::json::array();
    for (const Ref<Text>& row : list->rows) {
      if (!row->text.empty()) names.push_back(row->text);
    }
    note["supporters"] = names;
  }
  std::ofstream(artefacts_ / (std::string(prefix) + name + ".json")) << note.dump(2);
}

void TradePlayTest::Update(double seconds) {
  if (done_) return;
  Game::Scope scope(client_.game());
  stepTime_ += seconds;
  // The clock also runs outside the world and while the input is busy, so a client that never gets
  // in ends here too. The text gathered below tells what this client could see, as the cause may
  // lie with the other one.
  if (stepTime_ > kStepLimit) {
    const Player* me = client_.localPlayer();
    const Player* partner = Partner();
    std::string seen = me == nullptr ? "no local player" : "at " + std::to_string(me->position2D().x) + "," + std::to_string(me->position2D().y);
    seen += partner == nullptr ? ", no other player in sight" : ", the other player in sight";
    seen += ", " + std::to_string(Player::onlinePlayers().size()) + " registered, " +
            std::to_string(client_.game().scene().FindObjectsOfType<Player>().size()) + " in the scene";
    seen += FindNpc("Merchant") == nullptr ? ", no Merchant in sight" : ", the Merchant in sight";
    if (me != nullptr && me->target() != nullptr) seen += ", targeting " + me->target()->gameObject().name();
    Moment("failed");
    Fail("step " + std::to_string(step_) + " did not finish in time (" + seen + ")");
    return;
  }
  if (!client_.inWorld()) return;
  worldTime_ += seconds;
  // The first two seconds in the world pass without a step or a notice being closed. worldTime_
  // only adds up, so this wait happens once.
  if (worldTime_ < 2.0 || CloseNotice()) return;
  if (!input_->idle()) return;
  Player* p = client_.localPlayer();
  if (p == nullptr) return;
  bool over = false;
  switch (role_) {
    case Role::Inviter: over = Invite(*p); break;
    case Role::Answerer: over = Answer(*p); break;
    case Role::Recheck:
    case Role::RecheckRename: over = Recheck(); break;
  }
  if (over) done_ = true;
}

// Both recheck roles run this. Steps 0 to 3 look at the inventory and the supporters' list; from 4
// on the count is handed over less 4, so step 4 is step 0 of VisitScribeAndDyer.
bool TradePlayTest::Recheck() {
  InventoryWindows* w = client_.game().scene().FindObjectOfType<InventoryWindows>();
  if (w == nullptr) return Fail("no inventory window was built");
  switch (step_) {
    case 0:
      if (stepTime_ < 1.0) return false;
      input_->PressKey(SDLK_i);
      Next("opened the inventory with I");
      return false;
    case 1:
      if (!w->inventory->isOpen() || stepTime_ < 1.0) return false;
      Moment("after_restart");
      input_->PressKey(SDLK_i);
      Next("what the server kept, after its restart; closed the inventory");
      return false;
    case 2: {
      UIPatreon* list = client_.game().scene().FindObjectOfType<UIPatreon>();
      if (list == nullptr) return Fail("no supporters' window was built");
      if (!list->isOpen()) {
        // The walk may take many frames, so the tap is repeated about once a second until the
        // window opens.
        if (Npc* chronicler = FindNpc("Chronicler"); chronicler != nullptr && stepTime_ > 0.5) Retry([&] { return taps_->ReachNpc(*chronicler); });
        return false;
      }
      if (stepTime_ - lastTap_ < 1.0) return false;
      Moment("supporters");
      ClickNamed(list->window.get(), "Right");
      Next("the supporters' list opened; pressed the right arrow");
      return false;
    }
    case 3: {
      UIPatreon* list = client_.game().scene().FindObjectOfType<UIPatreon>();
      // Pages count from 0, so 1 is the page reached by the right arrow.
      if (list->page() != 1 || stepTime_ < 0.5) return false;
      Moment("supporters_page2");
      ClickNamed(list->window.get(), "Close");
      Next("the second page of supporters; closed the list");
      return false;
    }
    default: {
      Player* p = client_.localPlayer();
      return p == nullptr ? false : VisitScribeAndDyer(*p, step_ - 4);
    }
  }
}

// The card open now (the item popup), and its action button.
GameObject* TradePlayTest::OpenCardAction() const {
  // Null stands for every way a card can be not ready: no popup, a closed one, or an action button
  // missing or hidden. The steps use the result both as the test and as the widget to click.
  InventoryWindows* w = client_.game().scene().FindObjectOfType<InventoryWindows>();
  if (w == nullptr || !w->popup || !w->popup->isOpen() || !w->popup->actionButton) return nullptr;
  GameObject& b = w->popup->actionButton->gameObject();
  return b.activeInHierarchy() ? &b : nullptr;
}

// The renamer buys a pack of diamonds and a rename, then asks for its new name; the other asks
// with no rename bought and is refused. Both then look at the Dyer's offer.
bool TradePlayTest::VisitScribeAndDyer(Player& p, int step) {
  Scene& scene = client_.game().scene();
  UIRename* rename = scene.FindObjectOfType<UIRename>();
  UINameColor* colour = scene.FindObjectOfType<UINameColor>();
  UIGemShop* gems = scene.FindObjectOfType<UIGemShop>();
  if (rename == nullptr || colour == nullptr || gems == nullptr) return Fail("the name windows were not built");
  const bool renamer = role_ == Role::RecheckRename;
  const std::string wanted = renamer ? "Robert" : "Annabel";
  switch (step) {
    case 0:
      if (!renamer) {
        Next("no diamonds to buy");
        // Next has already moved step_ from 4 to 5; adding 2 makes 7, which is step 3 here.
        step_ += 2;  // straight to the Scribe
        return false;
      }
      if (stepTime_ < 0.5) return false;
      Click(findNamed(scene.Find("GemShopButton"), "Open"));
      Next("pressed Diamonds");
      return false;
    case 1:
      if (!gems->isOpen() || stepTime_ < 0.5) return false;
      // The balance is read before the press, so the next step can tell the credit by the
      // difference.
      mark_ = p.coins.get();
      ClickNamed(gems->window.get(), "BuyPack0");
      Next("pressed Buy on the first pack");
      return false;
    case 2:
      if (p.coins.get() < mark_ + kPackGems || stepTime_ < 0.5) return false;
      ClickNamed(gems->window.get(), "Close");
      Next("credited; closed the Diamonds window");
      return false;
    case 3:
      if (gems->isOpen()) return false;
      if (!rename->isOpen()) {
        if (Npc* scribe = FindNpc("Scribe"); scribe != nullptr && stepTime_ > 0.5) Retry([&] { return taps_->ReachNpc(*scribe); });
        return false;
      }
      if (stepTime_ - lastTap_ < 1.0) return false;
      if (renamer) {
        if (!rename->buyButton->interactable) return false;
        mark_ = p.coins.get();
        Click(&rename->buyButton->gameObject());
        Next("the Scribe's window opened; bought a rename");
      } else {
        Next("the Scribe's window opened");
      }
      return false;
    case 4:
      // Only the renamer set mark_ in step 3, so only it waits for the price to leave the balance.
      // The other role goes on by time alone.
      if (renamer && p.coins.get() != mark_ - GemPrices::kRename) return false;
      if (stepTime_ < 0.6) return false;  // the server's half-second guard between purchases
      Click(&rename->field->gameObject());
      Next("tapped the name field");
      return false;
    case 5:
      if (stepTime_ < 0.3) return false;
      input_->TypeText(wanted);
      Next("typed " + wanted);
      return false;
    case 6:
      // The field must hold the whole name before Change is pressed, or only a part of it would be
      // asked for.
      if (rename->field->text() != wanted || stepTime_ < 0.3) return false;
      Moment("rename_typed");
      Click(&rename->okButton->gameObject());
      Next("pressed Change");
      return false;
    case 7:
      if (!rename->confirmation->activeSelf() || stepTime_ < 0.3) return false;
      Moment("rename_confirm");
      // The count of answers so far, read before Yes is pressed. Step 8 waits for it to change,
      // because a refusal leaves the name as it was and gives nothing else to watch.
      mark_ = EconomyRegistry::of(client_.game()).renameMessages;
      ClickNamed(rename->confirmation.get(), "Yes");
      Next("confirmed the new name");
      return false;
    case 8:
      if (EconomyRegistry::of(client_.game()).renameMessages == mark_ || stepTime_ < 0.5) return false;
      // The new name may arrive apart from the message, so the renamer waits for both; the refused
      // role has only the message to wait for.
      if (renamer && p.nameShow.get() != wanted) return false;
      Moment("renamed");
      ClickNamed(rename->window.get(), "Close");
      Next("the server answered: " + rename->message->text);
      return false;
    case 9:
      if (rename->isOpen()) return false;
      if (!colour->isOpen()) {
        if (Npc* dyer = FindNpc("Dyer"); dyer != nullptr && stepTime_ > 0.5) Retry([&] { return taps_->ReachNpc(*dyer); });
        return false;
      }
      if (stepTime_ - lastTap_ < 1.0) return false;
      Moment("name_colour");
      Next("the Dyer's offer");
      return true;
    default:
      return true;
  }
}

// The inviting side: sell some potions, walk back, invite, offer a sword, potions and gold, then
// lock and accept. mark_ holds the gold before the sale at first, then the inventory slot of the
// sword, then that of the potions.
bool TradePlayTest::Invite(Player& p) {
  Scene& scene = client_.game().scene();
  InventoryWindows* w = scene.FindObjectOfType<InventoryWindows>();
  UITrade* trade = scene.FindObjectOfType<UITrade>();
  UIShop* shop = scene.FindObjectOfType<UIShop>();
  UIInspect* inspect = scene.FindObjectOfType<UIInspect>();
  if (w == nullptr || trade == nullptr || shop == nullptr || inspect == nullptr) return Fail("the economy windows were not built");
  Player* partner = Partner();
  switch (step_) {
    case 0: {
      if (stepTime_ < 1.0 || partner == nullptr) return false;
      Npc* merchant = FindNpc("Merchant");
      if (merchant == nullptr) return false;
      Retry([&] { return taps_->ReachNpc(*merchant); });
      if (!shop->isOpen()) return false;
      Next("walked to the Merchant: the shop opened");
      return false;
    }
    case 1: {
      if (!shop->isOpen() || !w->inventory->isOpen() || stepTime_ < 0.5) return false;
      Moment("shop");
      const int potions = slotOf(p, "Potion1");
      if (potions < 0) return Fail("no potions to sell");
      Click(&w->inventory->view(potions).button->gameObject());
      Next("the shop opened with the inventory; tapped the potions");
      return false;
    }
    case 2:
      // One chooser serves both selling and trading, so its mode is checked as well as its being
      // open.
      if (!w->chooser->isOpen() || w->chooser->mode() != UIInventoryPopupSplit::Mode::Sell || stepTime_ < 0.3) return false;
      // The count begins at 1, so three potions, for example, would take two presses. The next
      // step checks the number reached before confirming.
      for (int i = 1; i < kPotionsSold; ++i) ClickNamed(&w->chooser->gameObject(), "More");
      Next("chose " + std::to_string(kPotionsSold) + " in the sell chooser");
      return false;
    case 3:
      if (w->chooser->chosen() != kPotionsSold || stepTime_ < 0.3) return false;
      Moment("sell_chooser");
      mark_ = p.gold();
      Click(&w->chooser->confirm->gameObject());
      Next("confirmed the sale");
      return false;
    case 4:
      if (p.gold() <= mark_ || stepTime_ < 0.3) return false;
      Moment("sold");
      ClickNamed(shop->window.get(), "Leave");
      Next("the server paid " + std::to_string(p.gold() - mark_) + " gold; left the shop");
      return false;
    case 5:
      if (shop->isOpen() || stepTime_ < 0.3) return false;
      // This is a check in itself: closing the shop has to close the chooser with it.
      if (w->chooser->isOpen()) return Fail("the sell chooser stayed open after the shop closed");
      if (w->inventory->isOpen()) input_->PressKey(SDLK_i);
      Next("the sell chooser went with the shop; closed the inventory");
      return false;
    case 6: {
      if (partner == nullptr || stepTime_ < 0.3) return false;
      // Aims one unit to the right of the other player and counts as there within 0.2. For a
      // partner at (5, 3) the goal is (6, 3), and x 6.15 is near enough.
      const Vector2 beside = partner->position2D() + Vector2{1.0f, 0.0f};
      if (Vector2::Distance(p.position2D(), beside) > 0.2f) {
        if ((lastTap_ < 0.0 || stepTime_ - lastTap_ > 3.0) && taps_->TapGround(beside)) lastTap_ = stepTime_;
        return false;
      }
      Next("walked back beside the other player");
      return false;
    }
    case 7:
      if (partner == nullptr || stepTime_ < 0.5) return false;
      taps_->TapBody(*partner);
      Next("tapped the other player");
      return false;
    case 8: {
      GameObject* button = inspect->m_ButtonTrade.get();
      // The window may show someone else, so the inspected player has to be the partner before the
      // Trade button is used.
      if (PlayerRegistry::of(client_.game()).inspectedPlayer.get() != partner || button == nullptr || !button->activeInHierarchy()) {
        if (stepTime_ > 5.0 && partner != nullptr) {
          taps_->TapBody(*partner);
          // Setting the clock back spaces the repeated taps five seconds apart, and starts the
          // step's time limit afresh.
          stepTime_ = 0.0;
        }
        return false;
      }
      const Button* b = button->GetComponent<Button>();
      if (b == nullptr || !b->interactable || stepTime_ < 0.5) return false;
      Moment("inspect");
      Click(button);
      Next("pressed Trade in the inspect window");
      return false;
    }
    case 9:
      if (!trade->window->activeSelf() || stepTime_ < 0.6) return false;
      Moment("trading");
      ClickNamed(trade->window.get(), "AddItem");
      Next("the invitation was accepted; pressed Add item");
      return false;
    case 10: {
      if (!trade->picker->activeSelf() || stepTime_ < 0.3) return false;
      const int sword = slotOf(p, "Sword1");
      if (sword < 0) return Fail("no sword in the starter kit");
      Moment("picker");
      // The picker names its entries by inventory slot, and steps 12 to 14 look for the same slot
      // in the offer.
      mark_ = sword;
      ClickNamed(trade->picker.get(), "Pick" + std::to_string(sword));
      Next("tapped the sword in the picker");
      return false;
    }
    case 11: {
      GameObject* select = OpenCardAction();
      if (select == nullptr || stepTime_ < 0.3) return false;
      Moment("picker_card");
      Click(select);
      Next("pressed Select on the sword's card");
      return false;
    }
    case 12:
      if (!offers(p, static_cast<int>(mark_), 1) || !trade->window->activeSelf() || stepTime_ < 0.6) return false;
      ClickNamed(trade->window.get(), "Own" + std::to_string(OfferEntryOf(p, static_cast<int>(mark_))));
      Next("the sword is offered; tapped it in the own offer");
      return false;
    case 13:
      if (OpenCardAction() == nullptr || stepTime_ < 0.3) return false;
      Moment("offer_card");
      ClickNamed(&w->popup->gameObject(), "Back");
      Next("its card shows Remove; pressed Back");
      return false;
    case 14:
      if (!trade->window->activeSelf() || stepTime_ < 0.3) return false;
      // Back must only close the card. Its action button would have removed the sword, so the
      // offer is checked again.
      if (!offers(p, static_cast<int>(mark_), 1)) return Fail("the card's Back took the sword out of the offer");
      ClickNamed(trade->window.get(), "AddItem");
      Next("back in the trading window, the sword still offered; pressed Add item again");
      return false;
    case 15: {
      if (!trade->picker->activeSelf() || stepTime_ < 0.3) return false;
      const int potions = slotOf(p, "Potion1");
      if (potions < 0) return Fail("no potions left to offer");
      mark_ = potions;
      ClickNamed(trade->picker.get(), "Pick" + std::to_string(potions));
      Next("tapped the potions in the picker");
      return false;
    }
    case 16: {
      GameObject* select = OpenCardAction();
      if (select == nullptr || stepTime_ < 0.3) return false;
      Click(select);
      Next("pressed Select on the potions' card");
      return false;
    }
    // Select on the potions leads to the chooser for an amount, where the single sword went
    // straight into the offer.
    case 17:
      if (!w->chooser->isOpen() || w->chooser->mode() != UIInventoryPopupSplit::Mode::Trade || stepTime_ < 0.3) return false;
      for (int i = 1; i < kPotionsOffered; ++i) ClickNamed(&w->chooser->gameObject(), "More");
      Next("chose " + std::to_string(kPotionsOffered) + " in the trade chooser");
      return false;
    case 18:
      if (w->chooser->chosen() != kPotionsOffered || stepTime_ < 0.3) return false;
      Click(&w->chooser->confirm->gameObject());
      Next("confirmed the potions");
      return false;
    case 19:
      if (!offers(p, static_cast<int>(mark_), kPotionsOffered) || stepTime_ < 0.3) return false;
      ClickNamed(trade->window.get(), "Gold");
      Next("the potions are offered; pressed Gold");
      return false;
    case 20: {
      // Digit by digit, looking at the number shown after each press, as a person does.
      UIGoldChoose* gold = trade->goldChooser.get();
      if (gold == nullptr || !gold->isOpen() || stepTime_ < 0.3) return false;
      // True as long as a press is due or has yet to show, so this step runs many times before
      // Next. The following step checks the full amount before it confirms.
      if (PressTowards(*gold, kGoldOffered)) return false;
      Next("pressed the digits' + buttons up to " + std::to_string(kGoldOffered));
      return false;
    }
    case 21: {
      UIGoldChoose* gold = trade->goldChooser.get();
      if (gold->amount() != kGoldOffered || stepTime_ < 0.3) return false;
      Moment("gold_chooser");
      ClickNamed(gold->window.get(), "Confirm");
      Next("confirmed the gold");
      return false;
    }
    case 22:
      // The Answerer locks first and the Inviter second. Lock waits until this side's gold is in
      // the offer and the other side's diamonds and lock have arrived, so both offers are complete
      // when it is pressed.
      if (p.tradeOfferGold.get() != kGoldOffered || partner == nullptr || partner->tradeOfferGem.get() != kGemsOffered ||
          partner->tradeStatus.get() != TradeStatus::Locked || stepTime_ < 0.3) {
        return false;
      }
      Click(&trade->lockButton->gameObject());
      Next("the other side offered its diamonds and locked; pressed Lock");
      return false;
    case 23:
      // Answers the question that follows the press on Lock, with a picture of it. Accept comes
      // only after this side is Locked and the button is enabled, and the Answerer waits for that
      // acceptance before giving its own.
      if (ConfirmLock(*trade, true)) return false;
      if (p.tradeStatus.get() != TradeStatus::Locked || !trade->acceptButton->interactable || stepTime_ < 0.3) return false;
      Moment("locked");
      Click(&trade->acceptButton->gameObject());
      Next("both locked; pressed Accept");
      return false;
    case 24:
      // Leaving the TRADING state is not enough: the request has to be cleared as well, and a
      // second passes before the final inventory and gold are noted.
      if (trading(p) || p.tradeRequestFrom.get() != 0 || stepTime_ < 1.0) return false;
      Moment("settled");
      Next("the trade was settled");
      return true;
    default:
      return true;
  }
}

// The answering side: buy diamonds, wait for the invitation, offer diamonds, lock first and accept
// last. Its waits in steps 3 and 8 depend on how far the Inviter's client has come.
bool TradePlayTest::Answer(Player& p) {
  Scene& scene = client_.game().scene();
  UITrade* trade = scene.FindObjectOfType<UITrade>();
  UIGemShop* gems = scene.FindObjectOfType<UIGemShop>();
  if (trade == nullptr || gems == nullptr) return Fail("the economy windows were not built");
  Player* partner = Partner();
  switch (step_) {
    case 0:
      if (stepTime_ < 1.0) return false;
      Click(findNamed(scene.Find("GemShopButton"), "Open"));
      Next("pressed Diamonds");
      return false;
    case 1:
      if (!gems->isOpen() || stepTime_ < 0.5) return false;
      mark_ = p.coins.get();
      ClickNamed(gems->window.get(), "BuyPack0");
      Next("pressed Buy on the first pack");
      return false;
    case 2:
      if (p.coins.get() < mark_ + kPackGems || stepTime_ < 0.5) return false;
      Moment("diamonds");
      ClickNamed(gems->window.get(), "Close");
      Next("the server credited the store's receipt; closed the window");
      return false;
    case 3:
      if (gems->isOpen()) {
        // Three seconds are enough for a window to close, so this ends the run with a clear reason
        // instead of using up the whole limit.
        if (stepTime_ > 3.0) return Fail("the Diamonds window's close button left it open");
        return false;
      }
      // The Inviter is selling and walking during this wait, so it can last far longer than the
      // others.
      if (!trade->request->activeSelf() || stepTime_ < 0.3) return false;
      Moment("invited");
      ClickNamed(trade->request.get(), "Accept");
      Next("the invitation came; pressed Accept");
      return false;
    case 4:
      if (!trade->window->activeSelf() || stepTime_ < 0.6) return false;
      ClickNamed(trade->window.get(), "Gems");
      Next("pressed Diamonds in the trade");
      return false;
    case 5: {
      UIGoldChoose* chooser = trade->gemChooser.get();
      if (chooser == nullptr || !chooser->isOpen() || stepTime_ < 0.3) return false;
      if (PressTowards(*chooser, kGemsOffered)) return false;
      Next("pressed the digits' + buttons up to " + std::to_string(kGemsOffered));
      return false;
    }
    case 6: {
      UIGoldChoose* chooser = trade->gemChooser.get();
      if (chooser->amount() != kGemsOffered || stepTime_ < 0.3) return false;
      Moment("gem_chooser");
      ClickNamed(chooser->window.get(), "Confirm");
      Next("confirmed the diamonds");
      return false;
    }
    case 7:
      // The diamonds must be in the offer before Lock is pressed, as the Inviter looks for their
      // exact amount together with the lock.
      if (p.tradeOfferGem.get() != kGemsOffered || stepTime_ < 0.3) return false;
      Click(&trade->lockButton->gameObject());
      Next("pressed Lock");
      return false;
    case 8:
      if (ConfirmLock(*trade, false)) return false;
      // Waiting for the partner's Accepted fixes the order of the two acceptances, so the picture
      // shows the other side's before this side gives the last one.
      if (partner == nullptr || partner->tradeStatus.get() != TradeStatus::Accepted || !trade->acceptButton->interactable ||
          stepTime_ < 0.5) {
        return false;
      }
      Moment("partner_accepted");
      Click(&trade->acceptButton->gameObject());
      Next("the other side accepted; pressed Accept");
      return false;
    case 9:
      if (trading(p) || p.tradeRequestFrom.get() != 0 || stepTime_ < 1.0) return false;
      Moment("settled");
      Next("the trade was settled");
      return true;
    default:
      return true;
  }
}

}  // namespace tessera
