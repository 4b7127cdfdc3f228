/*
 * Plays one named part of the market script through the real window. The constructor lets Build
 * queue the part's steps, each a line of text with a function; Update then calls the current
 * function until it returns true, logs the text and moves on. Steps act by taps through PlayInput,
 * and confirm results from the player's replicated state and the windows. The seller and buyer
 * parts depend on each other: one waits for its goods to be bought, the other needs a player with
 * a filled stall, so they have to run against the same server at the same time.
 */
#include "frontend/MarketPlayTest.hpp"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "data/ScriptableItem.hpp"
#include "economy/MarketCalls.hpp"
#include "economy/MarketRegistry.hpp"
#include "engine/Button.hpp"
#include "engine/CanvasGroup.hpp"
#include "engine/GameObject.hpp"
#include "engine/InputField.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/StableHash.hpp"
#include "engine/Text.hpp"
#include "engine/UIScale.hpp"
#include "frontend/FrontendApp.hpp"
#include "frontend/PlayInput.hpp"
#include "player/InventoryWindows.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "player/UIInventoryPopup.hpp"
#include "player/UIInventoryPopupSplit.hpp"
#include "player/HudCanvas.hpp"
#include "ui/ClientApp.hpp"
#include "ui/ClientServices.hpp"
#include "ui/MarketCanvas.hpp"
#include "ui/UIAuctionHouseBuy.hpp"
#include "ui/UIAuctionHouseSell.hpp"
#include "ui/UIBank.hpp"
#include "ui/UIConfirmation.hpp"
#include "ui/UIDelivery.hpp"
#include "ui/UIMerchant.hpp"
#include "ui/UIMerchantPlace.hpp"
#include "ui/UIPopupNew.hpp"
#include "world/Entity.hpp"
#include "world/MerchantPlace.hpp"

namespace tessera {

namespace {

// Seconds for one step. It has to cover long walks, and in the seller's part the wait for the
// other player to buy.
constexpr double kStepLimit = 60.0;

// The first object of the type in the scene, or null when there is none.
template <class T>
T* Only(Scene& scene) {
  std::vector<T*> all = scene.FindObjectsOfType<T>();
  return all.empty() ? nullptr : all.front();
}

// Gives the rectangle with y counted from the top, as in the screenshot: in a window 720 high, y
// 100 and height 50 become 720 - 100 - 50 = 570. A missing or hidden window becomes a JSON null.
nlohmann::json RectOf(const GameObject* o, int pixelHeight) {
  const RectTransform* rt = o != nullptr ? o->GetComponent<RectTransform>() : nullptr;
  if (rt == nullptr || !o->activeInHierarchy()) return nullptr;
  const Rect r = rt->screenRect();
  return {{"x", r.x}, {"y", static_cast<float>(pixelHeight) - r.y - r.height}, {"w", r.width}, {"h", r.height}};
}

bool Active(GameObject* o) { return o != nullptr && o->activeInHierarchy(); }

}  // namespace

MarketPlayTest::MarketPlayTest(ClientApp& client, FrontendApp& app, std::string part, std::filesystem::path artefacts,
                               Transcript transcript)
    : client_(client), app_(app), part_(std::move(part)), artefacts_(std::move(artefacts)),
      transcript_(std::move(transcript)), input_(std::make_unique<PlayInput>(app)) {
  std::filesystem::create_directories(artefacts_);
  // This only queues steps; none of them runs before Update. An unknown part is the exception that
  // has an effect here, as it fails at once.
  Build();
}

MarketPlayTest::~MarketPlayTest() = default;

void MarketPlayTest::BeginFrame() { input_->BeginFrame(); }

void MarketPlayTest::Fail(const std::string& why) {
  // What the player saw and where it stood, for whoever reads the failure.
  Moment("failed");
  if (Player* me = Player::localPlayer(); me != nullptr && transcript_) {
    const Entity* t = me->target();
    transcript_("at " + std::to_string(me->position2D().x) + "," + std::to_string(me->position2D().y) + ", target " +
                (t != nullptr ? const_cast<Entity*>(t)->name() : std::string("none")));
  }
  failure_ = why;
  done_ = true;
}

// The text is logged when the step has succeeded, so it reads as something done. It also names the
// step if the time runs out.
void MarketPlayTest::Then(const std::string& said, Step step) { steps_.emplace_back(said, std::move(step)); }

// Tells whether a tap on this world point would reach the world: on screen, away from the border,
// and not on or close to a part of the interface.
bool MarketPlayTest::Clickable(Vector2 world) {
  const Vector2 at = app_.camera().WorldToScreen(world);
  const float w = static_cast<float>(app_.window().pixelWidth()), h = static_cast<float>(app_.window().pixelHeight());
  // Grows with the interface: 24 pixels at scale 1, 48 at scale 2.
  const float margin = 24.0f * client_.services().hud().scale();
  if (at.x < margin || at.y < margin || at.x > w - margin || at.y > h - margin) return false;
  const UIScale& scale = UIScale::of(client_.game());
  for (const auto& object : client_.game().scene().objects()) {
    const GameObject& o = *object;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (rt == nullptr || !o.activeInHierarchy() || o.destroyRequested()) continue;
    const Transform* parent = o.transform().parent();
    // Rectangles inside another one are skipped; the outermost stands for everything within it.
    if (parent != nullptr && parent->gameObject().GetComponentInParent<RectTransform>() != nullptr) continue;
    // A group that lets the pointer through does not stop a tap, however large it is.
    if (const auto* group = o.GetComponent<CanvasGroup>(); group != nullptr && !group->blocksPointer) continue;
    const Rect r = scale.DrawnRect(*rt);
    // Rectangles count y from the bottom, the projected point from the top.
    const float top = h - r.y - r.height;
    if (at.x >= r.x - margin && at.x <= r.x + r.width + margin && at.y >= top - margin && at.y <= top + r.height + margin) {
      return false;
    }
  }
  return true;
}

// As a person taps toward where they go: the farthest point on the way that is on screen and
// clear of the windows (a goal far off is reached in a few walks).
void MarketPlayTest::ClickWorld(Vector2 world) {
  Player* me = Player::localPlayer();
  if (me == nullptr) return;
  const Vector2 from = me->position2D();
  // Tries the goal itself, then points a tenth of the way nearer each time: for a goal 20 away,
  // 20, 18, 16 and so on down to 2. If none is clear, no tap is made and the calling step tries
  // again later.
  for (float t = 1.0f; t > 0.05f; t -= 0.1f) {
    const Vector2 at = from + (world - from) * t;
    if (Clickable(at)) return input_->ClickWorld(at);
  }
}

bool MarketPlayTest::Click(GameObject* widget) { return widget != nullptr && input_->ClickWidget(*widget); }

// Accepts "Root" or "Root/Child". The child must sit directly under the root; deeper paths are not
// split further. An unknown name ends as a null widget, so the result is false and the step can
// repeat.
bool MarketPlayTest::ClickPath(const std::string& path) {
  Scene& scene = client_.game().scene();
  const std::size_t slash = path.find('/');
  GameObject* o = scene.Find(path.substr(0, slash));
  if (o != nullptr && slash != std::string::npos) {
    GameObject* found = nullptr;
    for (Transform* c : o->transform().children()) {
      if (c->gameObject().name() == path.substr(slash + 1)) found = &c->gameObject();
    }
    o = found;
  }
  return Click(o);
}

// Null means the NPC is not in the client's scene at the moment, which VisitNpc takes as being too
// far away.
Entity* MarketPlayTest::FindNpc(const std::string& name) {
  for (Entity* e : client_.game().scene().FindObjectsOfType<Entity>()) {
    if (e->isNpc() && e->gameObject().name() == name) return e;
  }
  return nullptr;
}

// The first stack of the item, or -1 if there is none or no local player yet.
int MarketPlayTest::InventoryIndex(const char* item) {
  Player* me = Player::localPlayer();
  for (std::size_t i = 0; me != nullptr && i < me->inventory.size(); ++i) {
    if (me->inventory[i].amount > 0 && me->inventory[i].item.hash == GetStableHashCode(item)) return static_cast<int>(i);
  }
  return -1;
}

// Adds up all stacks. Without a local player it is 0, the same as holding none.
long MarketPlayTest::Held(const char* item) {
  Player* me = Player::localPlayer();
  long n = 0;
  for (std::size_t i = 0; me != nullptr && i < me->inventory.size(); ++i) {
    const ItemSlot& s = me->inventory[i];
    if (s.amount > 0 && s.item.hash == GetStableHashCode(item)) n += s.amount;
  }
  return n;
}

void MarketPlayTest::Moment(const std::string& name) {
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%02d_", ++moments_);
  // The part's name comes first, so parts that share a folder do not overwrite each other:
  // bank_01_bank_open.png.
  const std::filesystem::path shot = artefacts_ / (part_ + "_" + prefix + name + ".png");
  app_.RequestScreenshot(shot);
  const int h = app_.window().pixelHeight();
  Scene& scene = client_.game().scene();
  nlohmann::json note;
  note["moment"] = name;
  note["screenshot"] = shot.string();
  for (const char* w : {"UIBank", "UIDelivery", "UIDeliveryGold", "UIMerchant", "UIMerchantEntry", "UIAuctionHouseBuy",
                        "UIAuctionHouseSell", "UIAuctionHouseTax", "UIDeliveryNotice", "UIMerchantPlaceRent", "UIMerchantPlace"}) {
    note[w] = RectOf(scene.Find(w), h);
  }
  if (Player* me = Player::localPlayer()) {
    note["gold"] = me->gold();
    note["potions"] = Held("Potion1");
    note["swords"] = Held("Sword1");
    note["stall"] = me->inventoryMerchant.size();
    note["gems"] = me->coins.get();
    // The owner's state can be missing; the note then simply lacks the deliveries and the banked
    // amount.
    if (PlayerSyncToOwner* owner = me->syncToOwner()) {
      note["deliveries"] = owner->itemDelivery.size();
      long banked = 0;
      for (const ItemSlot& s : owner->inventoryBank) banked += s.amount > 0 ? s.amount : 0;
      note["banked"] = banked;
    }
  }
  std::ofstream(artefacts_ / (part_ + "_" + prefix + name + ".json")) << note.dump(2);
}

// Queues two steps: walk up to the NPC, then open its window. The names and the test are captured
// by value, because the steps run long after this call has returned.
void MarketPlayTest::VisitNpc(const std::string& npc, const std::string& button, std::function<bool()> opened,
                              const std::string& said) {
  Then("walked to the " + npc, [this, npc] {
    Entity* e = FindNpc(npc);
    Player* me = Player::localPlayer();
    if (me == nullptr) return false;
    if (e == nullptr) {  // out of sight: back to the village square first, where every NPC is seen
      // At most one tap in three seconds, and none while walking, so that a walk under way is not
      // restarted.
      if (stepTime_ - lastTap_ > 3.0 && StandingStill()) {
        lastTap_ = stepTime_;
        ClickWorld({17.5f, 44.5f});
      }
      return false;
    }
    // Any side of the NPC will do (the dialogue opens within one cell); a walk that ends on a
    // corner tries the next side.
    if (Vector2::Distance(me->position2D(), e->position2D()) <= MarketCanvas::kServiceReach) return StandingStill();
    static const Vector2 sides[] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}};
    if (stepTime_ - lastTap_ > 3.0 && StandingStill()) {
      lastTap_ = stepTime_;
      // Goes round the four sides: below, right, left, above. taps_ carries on from one visit to
      // the next, so a later visit may start at another side.
      const Vector2 goal = e->position2D() + sides[taps_++ % 4];
      ClickWorld(goal);
    }
    return false;
  });
  Then(said, [this, npc, opened, button] {
    // Asked before tapping, so a window that is already open is left alone and a tap that worked
    // is not repeated.
    if (opened()) return true;
    if (stepTime_ - lastTap_ > 2.0) {
      lastTap_ = stepTime_;
      // The service's button shows beside the NPC; it opens the same window as the NPC does.
      ClickPath("MarketServices/" + button);
    }
    return false;
  });
}

// The camera eases after a walking player: a point worked out while it moves is off by the time
// the tap is read, so world taps wait until the player has stood still a moment.
bool MarketPlayTest::StandingStill() {
  Player* me = Player::localPlayer();
  if (me == nullptr) return false;
  const Vector2 at = me->position2D();
  // Compares with the place where the player last counted as moved, so slow drift adds up until it
  // passes 0.01 and restarts the clock. As this only runs when asked, the first call after a walk
  // sees a new place and returns false.
  if (Vector2::Distance(at, stillAt_) > 0.01f) {
    stillAt_ = at;
    stillSince_ = client_.game().clock().time();
  }
  return client_.game().clock().time() - stillSince_ > 0.5;
}

// The bank part goes on with the rented place, so one session covers both; the other parts are
// independent scripts.
void MarketPlayTest::Build() {
  if (part_ == "bank") {
    Bank();
    return Place();
  }
  if (part_ == "seller") return Seller();
  if (part_ == "buyer") return Buyer();
  if (part_ == "check") return Check();
  Fail("no such part: " + part_);
}

// Moves one potion into the bank and out again. The counts below need a session that starts with
// 10 potions and none banked.
void MarketPlayTest::Bank() {
  auto bank = [this] { return Only<UIBank>(client_.game().scene()); };
  auto items = [this] { return Only<InventoryWindows>(client_.game().scene()); };
  auto banked = [] {
    Player* me = Player::localPlayer();
    long n = 0;
    for (const ItemSlot& s : me->syncToOwner()->inventoryBank) n += s.amount > 0 && s.item.hash == GetStableHashCode("Potion1") ? s.amount : 0;
    return n;
  };
  VisitNpc("Banker", "OpenBank", [bank] { return bank() != nullptr && bank()->isOpen(); }, "the banker opened the bank");
  Then("the bank window", [this] {
    Moment("bank_open");
    return true;
  });
  Then("tapped the potions in the bank's inventory panel", [this, bank] {
    // The bank's inventory panel shows the player's slots in the same order, so the inventory
    // index picks the button.
    const int i = InventoryIndex("Potion1");
    return i >= 0 && Click(&bank()->inventorySlots[static_cast<std::size_t>(i)].button->gameObject());
  });
  Then("pressed Deposit on the item card", [this, items] {
    // The card has one action button whose meaning depends on where the item was tapped: it
    // deposits here and withdraws further down.
    UIInventoryPopup* popup = items()->popup.get();
    return popup != nullptr && popup->isOpen() && Click(&popup->actionButton->gameObject());
  });
  Then("confirmed one in the amount chooser", [this, items] {
    UIInventoryPopupSplit* chooser = items()->chooser.get();
    return chooser != nullptr && chooser->isOpen() && Click(&chooser->confirm->gameObject());
  });
  Then("the potion is in the bank", [this, banked] {
    // Both sides are checked, so a potion that was copied or lost would not pass: 1 in the bank
    // and 9 in the inventory make the 10 from the start.
    if (banked() != 1 || Held("Potion1") != 9) return false;
    Moment("deposit");
    return true;
  });
  Then("tapped the potion in the bank", [this, bank] {
    // Expects the deposit in the first bank slot. The short wait gives the window time to show it.
    return stepTime_ > 0.3 && Click(&bank()->bankSlots[0].button->gameObject());
  });
  Then("pressed Withdraw on the item card", [this, items] {
    UIInventoryPopup* popup = items()->popup.get();
    return popup != nullptr && popup->isOpen() && Click(&popup->actionButton->gameObject());
  });
  Then("the potion is back in the inventory", [this, banked] {
    // Back to the starting numbers, 0 and 10.
    if (banked() != 0 || Held("Potion1") != 10) return false;
    Moment("withdraw");
    return true;
  });
}

// Shared by the bank and seller parts: opens the player's own stall, puts up one potion for
// kStallPrice and closes the stall again.
void MarketPlayTest::PutUpPotion() {
  Scene& scene = client_.game().scene();
  auto merchant = [&scene] { return Only<UIMerchant>(scene); };
  auto items = [&scene] { return Only<InventoryWindows>(scene); };
  Then("pressed the Stall button", [this] { return ClickPath("MarketButtons/OpenStall"); });
  Then("pressed Put up on the own stall", [this, merchant] {
    return Active(merchant()->panel.get()) && Click(&merchant()->addButton->gameObject());
  });
  Then("chose the potions", [this, merchant] {
    const int i = InventoryIndex("Potion1");
    // The index is tested before it is used, since -1 would be turned into a huge slot number.
    return Active(merchant()->picker.get()) && i >= 0 &&
           Click(&merchant()->pickerSlots[static_cast<std::size_t>(i)].button->gameObject());
  });
  Then("confirmed one in the amount chooser", [this, items] {
    UIInventoryPopupSplit* chooser = items()->chooser.get();
    if (chooser == nullptr || !chooser->isOpen()) return false;
    Moment("stall_amount");
    return Click(&chooser->confirm->gameObject());
  });
  Then("clicked into the gold price", [this, merchant] {
    return Active(merchant()->pricing.get()) && Click(&merchant()->goldField->gameObject());
  });
  Then(std::string("typed ") + kStallPrice + " and put it up", [this, merchant] {
    InputField* f = merchant()->goldField.get();
    // Typed text needs the field to have the focus, which the click of the previous step may take
    // a few frames to give.
    if (!f->isFocused()) return false;
    input_->TypeText(kStallPrice);
    return true;
  });
  Then("pressed Put up", [this, merchant] {
    // Holds the confirmation back until the whole price has arrived in the field; pressing earlier
    // could offer the potion at a shortened price.
    if (merchant()->goldField->text() != kStallPrice) return false;
    for (Transform* c : merchant()->pricing->transform().children()) {
      if (c->gameObject().name() == "Confirm") return Click(&c->gameObject());
    }
    return false;
  });
  Then("the potion is on the stall", [this] {
    Player* me = Player::localPlayer();
    // Exactly one entry, so the stall must have been empty before.
    if (me->inventoryMerchant.size() != 1) return false;
    Moment("stall_up");
    return true;
  });
  Then("closed the own stall with its button", [this, merchant] {
    // The same button opens and closes the stall. The panel is therefore checked first, and taps
    // are a second apart so that a second one does not open it again.
    if (!Active(merchant()->panel.get())) return true;
    if (stepTime_ - lastTap_ > 1.0) {
      lastTap_ = stepTime_;
      ClickPath("MarketButtons/OpenStall");
    }
    return false;
  });
}

// Rents a stall place with the potion already on the player's stall, because the rented place is
// then expected to show that entry.
void MarketPlayTest::Place() {
  Scene& scene = client_.game().scene();
  auto place = [&scene] { return Only<UIMerchantPlace>(scene); };
  Then("closed the bank", [this] {
    // Closed by a direct call, not by a tap; the bank's own steps are over by now.
    if (UIBank* bank = Only<UIBank>(client_.game().scene())) bank->Close();
    return true;
  });
  PutUpPotion();
  VisitNpc("Stall Merchant", "OpenPlace", [place] { return place()->rentOpen(); }, "the stall merchant opened the rental");
  Then("pressed + until 5 hours", [this, place] {
    if (place()->hours() == 5) return true;
    // The pause lets the window show the new number before the next press. One press too many
    // would pass 5, and the step would then never succeed.
    if (stepTime_ - lastTap_ > 0.4) {
      lastTap_ = stepTime_;
      ClickPath("UIMerchantPlaceRent/More");
    }
    return false;
  });
  Then("the rental window", [this, place] {
    // The price must follow the hours: 5 hours for 10 gems is 2 an hour.
    if (place()->priceText->text != "10 gems") return false;
    Moment("place_rent");
    return true;
  });
  Then("pressed Rent", [this] { return ClickPath("UIMerchantPlaceRent/Rent"); });
  Then("the place shows the stall", [this, place] {
    Player* me = Player::localPlayer();
    MerchantPlace* p = MerchantPlace::Find(client_.game().scene(), 0);
    // The place has to be taken, carry the one entry from the player's stall, and have its window
    // open.
    if (p == nullptr || p->Free() || p->inventoryMerchant.size() != 1 || !place()->visitOpen()) return false;
    // 10 gems must remain after paying 10, so the account has to start with 20.
    return me->coins.get() == 10;
  });
  Then("the rented place's window", [this] {
    // It took its place on the screen in the frames after it opened.
    Moment("place_rented");
    return true;
  });
  Then("closed the place window", [this, place] {
    place()->Close();
    return true;
  });
  Then("the place in the world", [this] {
    // A second for the closed window to leave the picture.
    if (stepTime_ < 1.0) return false;
    Moment("place_world");
    return true;
  });
}

// First sells a potion from the stall, then a sword through the auction house, and collects the
// price from the delivery box. Both sales need another player to buy.
void MarketPlayTest::Seller() {
  Scene& scene = client_.game().scene();
  auto buy = [&scene] { return Only<UIAuctionHouseBuy>(scene); };
  auto sell = [&scene] { return Only<UIAuctionHouseSell>(scene); };
  auto delivery = [&scene] { return Only<UIDelivery>(scene); };
  PutUpPotion();
  Then("the potion sold and paid the seller at once", [this] {
    Player* me = Player::localPlayer();
    // A stall sale pays straight into the purse, so the gold is checked along with the empty
    // stall. The auction further down pays through the delivery box instead.
    if (!me->inventoryMerchant.empty() || me->gold() < 7) return false;
    Moment("stall_sold");
    return true;
  });
  VisitNpc("Auctioneer", "OpenAuction", [buy] { return buy()->isOpen(); }, "the auctioneer opened the auction house");
  Then("pressed Sell an item", [this, buy] {
    for (Transform* c : buy()->window->transform().children()) {
      if (c->gameObject().name() == "OpenSell") return Click(&c->gameObject());
    }
    return false;
  });
  Then("chose the sword and pressed Sell", [this, sell] {
    const int i = InventoryIndex("Sword1");
    if (!sell()->isOpen() || i < 0) return false;
    // Selecting the sword must not end the step, hence the false. A later call finds it chosen and
    // goes on to press Sell.
    if (sell()->chosen() != i) return Click(&sell()->slots[static_cast<std::size_t>(i)].button->gameObject()) && false;
    for (Transform* c : sell()->window->transform().children()) {
      if (c->gameObject().name() == "Sell") return Click(&c->gameObject());
    }
    return false;
  });
  Then("confirmed the quoted tax", [this, sell] {
    // The quote appears some time after Sell is pressed; until then the step keeps asking.
    if (!Active(sell()->quote.get())) return false;
    Moment("tax_quote");
    for (Transform* c : sell()->quote->transform().children()) {
      if (c->gameObject().name() == "Confirm") return Click(&c->gameObject());
    }
    return false;
  });
  Then("the sword is listed", [this] {
    if (Held("Sword1") != 0) return false;
    Moment("listed");
    // Noted after the listing is made, so gold spent on it does not blur the comparison when the
    // proceeds arrive.
    startGold_ = static_cast<long>(Player::localPlayer()->gold());
    return true;
  });
  Then("the listing sold: its price waits in the delivery box", [this] {
    Player* me = Player::localPlayer();
    // Any delivery counts as the sale, so the box has to be empty when the sword is listed.
    if (me->syncToOwner()->itemDelivery.empty()) return false;
    Moment("sold");
    return true;
  });
  Then("closed the auction house", [this, sell, buy] {
    // The sell window was opened from the buy window, so both are closed before walking on.
    sell()->Close();
    buy()->Close();
    return true;
  });
  VisitNpc("Postman", "OpenDelivery", [delivery] { return delivery()->isOpen(); }, "the postman opened the delivery box");
  Then("tapped the gold entry", [this, delivery] {
    Moment("delivery_box");
    return Click(&delivery()->slots[0].button->gameObject());
  });
  Then("collected it", [this, delivery] {
    return Active(delivery()->goldCard.get()) && ClickPath("UIDeliveryGold/Collect");
  });
  Then("the proceeds are in the purse", [this] {
    Player* me = Player::localPlayer();
    // The entry must have left the box and the gold must have risen; either alone could be seen
    // before the other arrives.
    if (!me->syncToOwner()->itemDelivery.empty() || me->gold() <= startGold_) return false;
    Moment("collected");
    return true;
  });
}

// Collects its starting gold from the delivery box, buys a potion from the seller's stall and then
// the sword from the auction house. It needs 10 potions and 1 sword at the start for the counts
// below.
void MarketPlayTest::Buyer() {
  Scene& scene = client_.game().scene();
  auto merchant = [&scene] { return Only<UIMerchant>(scene); };
  auto buy = [&scene] { return Only<UIAuctionHouseBuy>(scene); };
  auto delivery = [&scene] { return Only<UIDelivery>(scene); };
  VisitNpc("Postman", "OpenDelivery", [delivery] { return delivery()->isOpen(); }, "the postman opened the delivery box");
  Then("tapped the gold that waits", [this, delivery] {
    Player* me = Player::localPlayer();
    if (me->syncToOwner()->itemDelivery.empty()) return false;
    Moment("mailbox");
    return Click(&delivery()->slots[0].button->gameObject());
  });
  Then("collected it", [this, delivery] {
    if (!Active(delivery()->goldCard.get())) return false;
    Moment("gold_card");
    return ClickPath("UIDeliveryGold/Collect");
  });
  Then("the gold is in the purse", [this, delivery] {
    // Waits for the purse to hold enough before the shopping begins, and closes the box so that it
    // does not cover the world.
    if (Player::localPlayer()->gold() < 1000) return false;
    delivery()->Close();
    return true;
  });
  Then("walked up to the seller", [this] {
    Player* me = Player::localPlayer();
    for (Entity* e : client_.game().scene().FindObjectsOfType<Entity>()) {
      auto* other = dynamic_cast<Player*>(e);
      // The seller is recognised as another player with something on the stall; the first one
      // found is used.
      if (other == nullptr || other == me || other->inventoryMerchant.empty()) continue;
      const float d = Vector2::Distance(me->position2D(), other->position2D());
      // Close enough to deal, but not standing on the seller's spot. The tap below aims 2 to the
      // right, inside this range.
      if (d <= 2.5f && d >= 0.5f) return StandingStill();
      if (stepTime_ - lastTap_ > 3.0 && StandingStill()) {
        lastTap_ = stepTime_;
        ClickWorld(other->position2D() + Vector2{2.0f, 0.0f});
      }
      return false;
    }
    return false;
  });
  Then("tapped the seller", [this] {
    for (Entity* e : client_.game().scene().FindObjectsOfType<Entity>()) {
      auto* other = dynamic_cast<Player*>(e);
      if (other == nullptr || other == Player::localPlayer() || other->inventoryMerchant.empty()) continue;
      if (stepTime_ - lastTap_ > 2.0) {
        lastTap_ = stepTime_;
        ClickWorld(other->position2D());
      }
      // The inspected player is set some time after the tap, so the step keeps asking and taps
      // again after two seconds.
      return PlayerRegistry::of(client_.game()).inspectedPlayer.get() == other;
    }
    return false;
  });
  Then("tapped the potion on the seller's stall", [this, merchant] {
    if (!Active(merchant()->panel.get())) return false;
    Moment("seller_stall");
    return Click(&merchant()->slots[0].button->gameObject());
  });
  Then("pressed Buy on the entry", [this, merchant] {
    if (!merchant()->cardOpen()) return false;
    Moment("stall_entry");
    return Click(&merchant()->buyButton->gameObject());
  });
  Then("the potion is bought", [this] {
    // The 10 potions from the start and the one bought.
    if (Held("Potion1") != 11) return false;
    Moment("bought_stall");
    return true;
  });
  Then("closed the seller's window", [this] {
    // Done as soon as nobody is inspected, so a press that has worked is not followed by another.
    if (PlayerRegistry::of(client_.game()).inspectedPlayer.get() == nullptr) return true;
    if (stepTime_ - lastTap_ > 1.0) {
      lastTap_ = stepTime_;
      ClickPath("Inspect/Close");
    }
    return false;
  });
  VisitNpc("Auctioneer", "OpenAuction", [buy] { return buy()->isOpen(); }, "the auctioneer opened the auction house");
  Then("chose the equipment and the sword's listing", [this, buy] {
    // The list comes when the window opens: until the sword is listed, close it and ask again.
    if (!buy()->isOpen()) {
      if (stepTime_ - lastTap_ > 2.0) {
        lastTap_ = stepTime_;
        ClickPath("MarketServices/OpenAuction");
      }
      return false;
    }
    if (buy()->filtered().empty()) {
      // While the list is empty the equipment filter is pressed. If it stays empty for 3 seconds
      // after the last tap the window is closed, and the branch above opens it again for a fresh
      // list.
      if (stepTime_ - lastTap_ > 1.0 && !ClickPath("UIAuctionHouseBuy/FilterEquipment")) return false;
      if (stepTime_ - lastTap_ > 3.0) {
        lastTap_ = stepTime_;
        ClickPath("UIAuctionHouseBuy/Close");
      }
      return false;
    }
    Moment("listings");
    return Click(buy()->rows[0].root.get());
  });
  // A disabled button would swallow the press, so the step waits until the listing can be bought.
  Then("pressed Buy", [this, buy] { return buy()->buyButton->interactable && Click(&buy()->buyButton->gameObject()); });
  Then("confirmed", [this] {
    UIConfirmation* ask = UIConfirmation::singleton(client_.game());
    return ask != nullptr && Active(&ask->confirmButton->gameObject()) && Click(&ask->confirmButton->gameObject());
  });
  Then("the sword is bought", [this, buy] {
    // The sword from the start and the one bought.
    if (Held("Sword1") != 2) return false;
    Moment("bought_listing");
    buy()->Close();
    return true;
  });
}

// Takes no action in the game: it waits for the player's state and records it. Having a potion
// serves as the sign that the inventory has arrived, so the account must hold one.
void MarketPlayTest::Check() {
  Then("the holdings as the server kept them", [this] {
    Player* me = Player::localPlayer();
    // The owner's state comes a moment after the player itself.
    if (me == nullptr || me->syncToOwner() == nullptr || Held("Potion1") == 0 || stepTime_ < 1.0) return false;
    Moment("kept");
    return true;
  });
}

// For whoever reads a failure: each new target and each walk the player starts, as they come.
void MarketPlayTest::Note() {
  Player* me = Player::localPlayer();
  if (me == nullptr || !transcript_) return;
  const Entity* target = me->target();
  // The remembered target is only compared, never followed, as its entity may have left the scene
  // since.
  if (target != notedTarget_) {
    notedTarget_ = target;
    transcript_("  (target " + (target != nullptr ? const_cast<Entity*>(target)->name() : std::string("none")) + ")");
  }
  const bool moving = me->IsMoving();
  // Logs the start of a walk, not every frame of it.
  if (moving && !notedMoving_) {
    const Vector2 at = me->position2D();
    transcript_("  (walking from " + std::to_string(at.x) + "," + std::to_string(at.y) + ")");
  }
  notedMoving_ = moving;
}

void MarketPlayTest::Update(double seconds) {
  if (done_) return;
  Game::Scope scope(client_.game());
  stepTime_ += seconds;
  // Reached on the call after the last step succeeded; ending here without Fail leaves failure_
  // untouched.
  if (step_ >= steps_.size()) {
    done_ = true;
    return;
  }
  // Checked before the waits below, so a client that never enters the world or a notice that never
  // closes also ends the run.
  if (stepTime_ > kStepLimit) return Fail("step \"" + steps_[step_].first + "\" did not finish in time");
  // A window that just opened takes its place on the screen in its first frames: let it settle
  // before clicking into it.
  Note();
  if (!client_.inWorld() || !input_->idle() || stepTime_ < 0.25) return;
  // A notice is read before its OK is pressed: a press in the frame it appears would also reach
  // the world behind it, and the player would walk off.
  const double now = client_.game().clock().time();
  for (UIPopupNew* notice : client_.game().scene().FindObjectsOfType<UIPopupNew>()) {
    GameObject* panel = notice->panel.get();
    if (panel == nullptr || !panel->activeInHierarchy()) continue;
    // A negative noticeSince_ means no notice is being timed. A notice first seen at 12.0 is
    // pressed once the clock reaches 13.0.
    if (noticeSince_ < 0.0) noticeSince_ = now;
    if (now - noticeSince_ < 1.0) return;
    if (transcript_) transcript_("  (pressed OK on a notice)");
    if (Button* ok = panel->GetComponentInChildren<Button>()) input_->ClickWidget(ok->gameObject());
    // Cleared after the press, so a notice still or newly showing gets its own second. The return
    // keeps the script waiting meanwhile.
    noticeSince_ = -1.0;
    return;
  }
  noticeSince_ = -1.0;
  // The step may run many times before it succeeds, so its function must bear being repeated.
  if (!steps_[step_].second()) return;
  if (transcript_) transcript_(steps_[step_].first);
  ++step_;
  stepTime_ = 0.0;
  // Lets the next step tap at once. On its first run stepTime_ is about 0.25, and 0.25 + 10
  // exceeds every tap pause used in the steps.
  lastTap_ = -10.0;
}

}  // namespace tessera
