// The economy's windows of two clients (no window drawn) against a GameServer in this process:
// the shop, the trade and the smith used through their buttons, as a person presses them; what
// the server decides shows in both clients and in the store.
#include <gtest/gtest.h>

#include "HeadlessClient.hpp"
#include "data/ScriptableItem.hpp"
#include "economy/EconomyCommands.hpp"
#include "economy/GemPrices.hpp"
#include "economy/IAPManager.hpp"
#include "ui/UIGemShop.hpp"
#include "engine/Button.hpp"
#include "engine/Preferences.hpp"
#include "engine/GameObject.hpp"
#include "engine/InputField.hpp"
#include "engine/Scene.hpp"
#include "engine/StableHash.hpp"
#include "engine/Text.hpp"
#include "netcode/NetworkClient.hpp"
#include "platform/LocalInAppStore.hpp"
#include "platform/PlatformServices.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/InventoryWindows.hpp"
#include "player/Player.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "player/UIInventory.hpp"
#include "player/UIInventoryPopup.hpp"
#include "player/UIInventoryPopupSplit.hpp"
#include "player/UITarget.hpp"
#include "server/GameServer.hpp"
#include "server/ServerPlayer.hpp"
#include "server/TempDir.hpp"
#include "server/store/Store.hpp"
#include "ui/ClientApp.hpp"
#include "ui/EconomyCanvas.hpp"
#include "ui/UICraft.hpp"
#include "ui/UIGoldChoose.hpp"
#include "ui/UINameColor.hpp"
#include "ui/UIPatreon.hpp"
#include "ui/UIRename.hpp"
#include "ui/UIShop.hpp"
#include "ui/UITrade.hpp"
#include "world/Npc.hpp"
#include "world/PatreonList.hpp"

using namespace tessera;
using tessera::test::Eventually;

namespace {

// The fixture runs one GameServer and its ClientApps in the test's own thread, so the game moves
// only when frame() ticks them, directly or through until() and wait(). A test presses on a
// client's objects inside that client's Game::Scope, lets frames carry the command to the server
// and the result back, and then reads the client's copy. Server state is reached through
// serverOf() and serverNpc(), which return live server objects, not copies. join() has to come
// before anything that uses a player, and references taken from a client or the server end with
// restartServer().
class EconomyWindows : public ::testing::Test {
 protected:
  EconomyWindows() {
    settings = ServerSettings::Defaults();
    // Port 0 lets the system pick a free port, so runs side by side do not collide; join() asks
    // the running server which port it got.
    settings.httpPort = 0;
    settings.tcpPort = 0;
    settings.enetPort = 0;
    settings.databasePath = dir.file("data/server.db");
    settings.sharedSecretsFile = dir.file("config/shared-secrets.json");
    // An hour between periodic saves is far more than the game time of a test, so what a test
    // reads from the store was written by the action it checks.
    settings.saveInterval = 3600.0;
    database = settings.databasePath;
    server = std::make_unique<GameServer>(settings);
    server->start();
  }
  // Clients go before the server they are connected to. The settings are the same, so the new
  // server finds the old database and secrets file, but its port may differ. Every ClientApp&,
  // ServerPlayer& and window reference taken earlier is dangling afterwards; the test has to
  // join() again.
  void restartServer() {
    apps.clear();
    server.reset();
    server = std::make_unique<GameServer>(settings);
    server->start();
  }
  ~EconomyWindows() override {
    apps.clear();
    server.reset();
  }
  // Returns once the client has its local player. The clients are held by unique_ptr, so the
  // returned reference stays good when a later join() makes the vector grow. The checks are EXPECT
  // because ASSERT cannot be used in a function that returns a value: after a failure the app
  // still comes back, possibly without a local player.
  ClientApp& join(const std::string& account) {
    ClientOptions o;
    o.name = "client-" + account;
    o.port = server->tcpPort();
    o.account = account;
    // The client's store signs its receipts with the key the server checks them with.
    o.sharedSecretsFile = settings.sharedSecretsFile;
    // The file is named after the account, so a second join() under the same account reads the
    // preferences the first one left.
    o.preferencesFile = dir.file("config/" + account + ".json");
    apps.push_back(std::make_unique<ClientApp>(o));
    ClientApp& app = *apps.back();
    EXPECT_TRUE(app.Connect());
    EXPECT_TRUE(until([&] { return app.localPlayer() != nullptr; }));
    return app;
  }
  // The server ticks first, so a client can pick up in the same frame what the server has just
  // sent. Both sides advance by the same 0.05 seconds.
  void frame() {
    server->tick(0.05);
    for (auto& a : apps) a->Tick(0.05);
  }
  // Hands frame() to Eventually as the step between checks, so the condition is tested against a
  // game that keeps moving. The result has to be checked by the caller: false means that the time
  // ran out.
  bool until(const std::function<bool()>& done, double seconds = 20.0) { return Eventually(done, [this] { frame(); }, seconds); }
  // The quotient is cut to a whole number, and 0.6 / 0.05 may come out just under 12; the extra
  // frame makes sure that at least the time asked for passes. wait(0.6) therefore runs 12 or 13
  // frames.
  void wait(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.05) + 1; ++i) frame();
  }
  // The net id is what the client's copy and the server's object have in common, so it serves as
  // the key into the server's spawned objects. Nothing is checked for null: the player must be in
  // the world on both sides.
  ServerPlayer& serverOf(ClientApp& app) {
    NetworkIdentity* id = NetworkServer::Of(server->game()).spawned().Find(app.localPlayer()->netIdentity()->netId());
    return *id->gameObject().GetComponent<ServerPlayer>();
  }
  // Throws for an unknown name, since a reference cannot say "none"; gtest reports the exception
  // as a failure of the running test.
  Npc& serverNpc(const std::string& name) {
    for (Npc* n : server->game().scene().FindObjectsOfType<Npc>()) {
      if (n->gameObject().name() == name) return *n;
    }
    throw std::runtime_error("no NPC " + name);
  }
  // The player stands beside the NPC, targets it and opens what it offers, as a tap does.
  void visit(ClientApp& app, const std::string& name) {
    Npc& n = serverNpc(name);
    {
      // The scope ends with this block, before until() below ticks the server and the clients in
      // turn.
      Game::Scope scope(server->game());
      ServerPlayer& sp = serverOf(app);
      const Cell at = Cell::Of(n.position2D());
      // One cell to the east, not the NPC's own cell; the distance check below is met from there
      // once the client has seen the move.
      sp.TeleportTo(Cell{at.x + 1, at.y});
      sp.setTarget(&n);
    }
    const std::uint32_t netId = n.netIdentity()->netId();
    // Two things must have reached the client: its own copy of the NPC, which is dereferenced
    // below, and the player's new position. A failed ASSERT leaves only visit(), so the test
    // itself goes on without an opened window.
    ASSERT_TRUE(until([&] {
      Game::Scope scope(app.game());
      return NetworkClient::Of(app.game()).spawned().Find(netId) != nullptr &&
             Vector2::Distance(app.localPlayer()->position2D(), n.position2D()) < 2.0f;
    }));
    Game::Scope scope(app.game());
    NetworkIdentity* copy = NetworkClient::Of(app.game()).spawned().Find(netId);
    // The dialogue is given the client's copy of the NPC; n belongs to the server's game and must
    // not be mixed into the client's.
    app.localPlayer()->OpenNpcDialogue(*copy->gameObject().GetComponent<Npc>());
  }
  // Searches this client's scene only, so with two clients each gets its own window. A window that
  // is missing throws instead of returning null.
  template <class W>
  W& windowOf(ClientApp& app) {
    W* w = app.game().scene().FindObjectOfType<W>();
    if (w == nullptr) throw std::runtime_error("window missing");
    return *w;
  }
  // A button that was not found and a click that was not taken both give false, so one ASSERT_TRUE
  // around the call covers both.
  bool click(ClientApp& app, Button* b) {
    Game::Scope scope(app.game());
    return b != nullptr && b->Click();
  }
  // Searches depth first and returns the first match in child order. An object with the right name
  // but no Button does not end the search; its children are looked through too. Whether the button
  // is active plays no part here.
  static Button* buttonNamed(GameObject& root, const std::string& name) {
    if (root.name() == name) {
      if (Button* b = root.GetComponent<Button>()) return b;
    }
    for (Transform* c : root.transform().children()) {
      if (Button* b = buttonNamed(c->gameObject(), name)) return b;
    }
    return nullptr;
  }
  bool clickNamed(ClientApp& app, GameObject& root, const std::string& name) { return click(app, buttonNamed(root, name)); }
  // Adds up all stacks of the item, as it may be spread over several slots. Slots with amount 0
  // are skipped, whatever item they still name.
  static std::int64_t held(const Player& p, const char* name) {
    std::int64_t n = 0;
    for (const ItemSlot& s : p.inventory) n += s.amount > 0 && s.item.hash == GetStableHashCode(name) ? s.amount : 0;
    return n;
  }
  // Gives the first slot holding the item, or -1 for none. Callers use the result as an index, so
  // the item has to be there when they ask.
  static int indexOf(const Player& p, const char* name) {
    for (std::size_t i = 0; i < p.inventory.size(); ++i) {
      if (p.inventory[i].amount > 0 && p.inventory[i].item.hash == GetStableHashCode(name)) return static_cast<int>(i);
    }
    return -1;
  }

  // Declared first and so destroyed last: the directory outlives the server and the clients that
  // keep files in it.
  TempDir dir;
  ServerSettings settings;
  std::filesystem::path database;
  std::unique_ptr<GameServer> server;
  std::vector<std::unique_ptr<ClientApp>> apps;
};

TEST_F(EconomyWindows, TheShopSellsABundleAndBuysAStackThroughItsButtons) {
  ClientApp& app = join("shopper");
  ServerPlayer& sp = serverOf(app);
  {
    Game::Scope scope(server->game());
    // 200 gold pays the bundle of 75 and leaves 125; the 15 potions sold later at 5 each bring 75
    // back, which makes 200 again.
    sp.setGold(200);
  }
  visit(app, "Merchant");
  UIShop& shop = windowOf<UIShop>(app);
  ASSERT_TRUE(until([&] { return shop.isOpen(); })) << "the NPC's service opened the shop";
  UIInventory& inventory = windowOf<UIInventory>(app);
  EXPECT_TRUE(inventory.isOpen()) << "the inventory opens beside it, to sell from";
  wait(0.2);
  {
    Game::Scope scope(app.game());
    shop.Press(0);  // five small potions for 75 gold
  }
  wait(0.1);
  ASSERT_TRUE(shop.popup->activeSelf());
  EXPECT_EQ(shop.popupPrice->text, "Price: 75 gold");
  // Read before the click, so the five bought potions are counted on top of what the character
  // already had.
  const std::int64_t before = held(*app.localPlayer(), "Potion1");
  ASSERT_TRUE(click(app, shop.buyButton.get()));
  ASSERT_TRUE(until([&] { return held(*app.localPlayer(), "Potion1") == before + 5; }));
  EXPECT_EQ(app.localPlayer()->gold(), 125);

  // The bag's potions sold through the amount chooser: all 15 of the stack.
  wait(0.6);
  const int slot = indexOf(*app.localPlayer(), "Potion1");
  {
    Game::Scope scope(app.game());
    inventory.Press(slot);
  }
  UIInventoryPopupSplit& chooser = windowOf<UIInventoryPopupSplit>(app);
  ASSERT_TRUE(chooser.isOpen());
  // With the shop open, a press on a bag slot leads to the chooser in its Sell mode; the trade
  // test uses the same window class to offer items.
  ASSERT_EQ(chooser.mode(), UIInventoryPopupSplit::Mode::Sell);
  {
    Game::Scope scope(app.game());
    // Twenty presses are more than the stack of 15 allows. The gold checked below is for exactly
    // 15, so the chooser has to stop at the stack's size.
    for (int i = 0; i < 20; ++i) chooser.More();
  }
  ASSERT_TRUE(click(app, chooser.confirm.get()));
  ASSERT_TRUE(until([&] { return held(*app.localPlayer(), "Potion1") == 0; }));
  EXPECT_EQ(app.localPlayer()->gold(), 125 + 15 * 5);
  // A second Store on the file the server is still using: it shows what has really been written,
  // not what the server holds in memory.
  auto store = Store::Open(database.string());
  EXPECT_EQ(store->characters().load(sp.characterId())->gold, 200) << "in the store when the client saw it";
}

TEST_F(EconomyWindows, TwoPlayersTradeThroughTheirWindows) {
  ClientApp& ann = join("ann");
  ClientApp& bob = join("bob");
  ServerPlayer& sa = serverOf(ann);
  ServerPlayer& sb = serverOf(bob);
  {
    Game::Scope scope(server->game());
    // Bob is put one cell east of Ann, and her target is set on the server; her client learns of
    // it through the frames that follow.
    sb.TeleportTo(Cell{Cell::Of(sa.position2D()).x + 1, Cell::Of(sa.position2D()).y});
    sa.setTarget(&sb);
    sa.setGold(90);
  }
  const std::uint32_t bobNet = sb.netIdentity()->netId();
  // Compared by net id because the Bob in Ann's client is a different object from sb on the
  // server.
  ASSERT_TRUE(until([&] {
    Game::Scope scope(ann.game());
    return ann.localPlayer()->target() != nullptr && ann.localPlayer()->target()->netIdentity()->netId() == bobNet;
  }));
  // This local name hides the fixture's frame() for the rest of the test; until() and wait() still
  // call the method.
  UITarget& frame = windowOf<UITarget>(ann);
  ASSERT_TRUE(until([&] {
    Game::Scope scope(ann.game());
    frame.Refresh();
    return frame.tradeButton->activeSelf();
  })) << "the target frame offers a trade with another player";
  ASSERT_TRUE(click(ann, frame.tradeButton->GetComponent<Button>()));
  UITrade& bobTrade = windowOf<UITrade>(bob);
  ASSERT_TRUE(until([&] { return bobTrade.request->activeSelf(); })) << "bob sees the invitation";
  ASSERT_TRUE(clickNamed(bob, *bobTrade.request, "Accept"));
  UITrade& annTrade = windowOf<UITrade>(ann);
  ASSERT_TRUE(until([&] { return annTrade.window->activeSelf() && bobTrade.window->activeSelf(); }));

  // Ann offers three of her potions through the picker, the item's card and the chooser; the
  // card of the offered potions takes them back, and she offers them again, and 40 gold.
  UIInventoryPopup& card = *windowOf<InventoryWindows>(ann).popup;
  UIInventoryPopupSplit& chooser = *windowOf<InventoryWindows>(ann).chooser;
  const int potions = indexOf(*ann.localPlayer(), "Potion1");
  // Runs the whole way from picker to server and is used twice, so it must leave the windows ready
  // for another round. An ASSERT that fails in here ends only the lambda, not the test.
  auto offerPotions = [&] {
    wait(0.6);  // the item offers share the server's half-second guard
    ASSERT_TRUE(clickNamed(ann, *annTrade.window, "AddItem"));
    ASSERT_TRUE(annTrade.picker->activeSelf());
    {
      Game::Scope scope(ann.game());
      annTrade.PickerPress(potions);
    }
    ASSERT_TRUE(card.isOpen()) << "a tap in the picker shows the item's card";
    ASSERT_FALSE(annTrade.picker->activeSelf());
    ASSERT_TRUE(click(ann, card.actionButton.get())) << "its Select";
    ASSERT_TRUE(chooser.isOpen());
    {
      Game::Scope scope(ann.game());
      // The chooser starts at 1, so two presses make the 3 that the server is then asked for.
      chooser.More();
      chooser.More();
    }
    ASSERT_TRUE(click(ann, chooser.confirm.get()));
    // No offer slot is chosen by the test: the potions land in entry 5 both times, and the press
    // on the own slot further down relies on that.
    ASSERT_TRUE(until([&] { return sa.tradeOfferItems[5].amount == 3; }));
  };
  offerPotions();
  // The server has the offer already, but the press below works on the client's window, so the
  // client's copy must have caught up first.
  ASSERT_TRUE(until([&] { return ann.localPlayer()->tradeOfferItems[5].amount == 3; }));
  {
    Game::Scope scope(ann.game());
    annTrade.OwnSlotPress(5);
  }
  ASSERT_TRUE(card.isOpen()) << "the own offer's slot shows its card";
  EXPECT_FALSE(annTrade.window->activeSelf());
  wait(0.6);
  ASSERT_TRUE(click(ann, card.actionButton.get())) << "its Remove";
  EXPECT_TRUE(annTrade.window->activeSelf()) << "the trading window comes back";
  // An index of -1 marks an entry of the offer as empty.
  ASSERT_TRUE(until([&] { return sa.tradeOfferItems[5].index == -1; })) << "taken out of the offer on the server";
  offerPotions();
  ASSERT_TRUE(clickNamed(ann, *annTrade.window, "Gold"));
  UIGoldChoose& gold = *annTrade.goldChooser;
  {
    Game::Scope scope(ann.game());
    // Four presses bring the offer to 40 gold, so each More(1) is worth 10.
    for (int i = 0; i < 4; ++i) gold.More(1);
  }
  ASSERT_TRUE(clickNamed(ann, *gold.window, "Confirm"));
  // Both parts are checked together: setting the gold must leave the three potions in the offer.
  ASSERT_TRUE(until([&] { return sa.tradeOfferGold.get() == 40 && sa.tradeOfferItems[5].amount == 3; }));
  ASSERT_TRUE(until([&] { return bobTrade.partnerMoney->text == "40 gold, 0 diamonds"; })) << "bob sees the offer";

  // The lock asks once more; while it asks the edit buttons are gone.
  ASSERT_TRUE(click(ann, annTrade.lockButton.get()));
  ASSERT_TRUE(annTrade.lockPanel->activeSelf());
  wait(0.1);
  EXPECT_FALSE(annTrade.editButtons->activeSelf());
  ASSERT_TRUE(clickNamed(ann, *annTrade.lockPanel, "Back"));
  // Nothing is expected to happen, so there is no condition to wait for; the frames give a lock
  // sent by mistake the time to arrive.
  wait(0.3);
  EXPECT_EQ(sa.tradeStatus.get(), TradeStatus::Free) << "Back locks nothing";
  EXPECT_TRUE(annTrade.editButtons->activeSelf());
  ASSERT_TRUE(click(ann, annTrade.lockButton.get()));
  ASSERT_TRUE(clickNamed(ann, *annTrade.lockPanel, "ConfirmLock"));
  ASSERT_TRUE(click(bob, bobTrade.lockButton.get()));
  ASSERT_TRUE(clickNamed(bob, *bobTrade.lockPanel, "ConfirmLock"));
  // Ann's Accept is waited for only after both sides have locked, and through her own client,
  // which has to hear of Bob's lock first.
  ASSERT_TRUE(until([&] {
    Game::Scope s1(ann.game());
    return annTrade.acceptButton->interactable;
  }));
  ASSERT_TRUE(click(ann, annTrade.acceptButton.get()));
  ASSERT_TRUE(until([&] { return sa.tradeStatus.get() == TradeStatus::Accepted; }));
  // Ann's acceptance has to travel from the server to Bob's client before his button is pressed.
  ASSERT_TRUE(until([&] {
    Game::Scope s2(bob.game());
    return bobTrade.acceptButton->interactable;
  }));
  // Counted before Bob's click because his is the second acceptance, the one that carries out the
  // exchange.
  const std::int64_t bobPotions = held(*bob.localPlayer(), "Potion1");
  ASSERT_TRUE(click(bob, bobTrade.acceptButton.get()));
  ASSERT_TRUE(until([&] { return held(*bob.localPlayer(), "Potion1") == bobPotions + 3; }));
  // The total equals Ann's 40 exactly, which also says that Bob began without gold.
  EXPECT_EQ(bob.localPlayer()->gold(), 40);
  ASSERT_TRUE(until([&] { return !annTrade.window->activeSelf() && !bobTrade.window->activeSelf(); })) << "the trade is over";
}

TEST_F(EconomyWindows, TheSmithFusesThreeCopiesAndTheWaitIsBoughtOffWithDiamonds) {
  ClientApp& app = join("smith");
  ServerPlayer& sp = serverOf(app);
  {
    Game::Scope scope(server->game());
    std::vector<ItemSlot> slots = sp.inventory.items();
    const Item head(*ScriptableItem::Find(std::string_view("Head1")));
    const Item ore(*ScriptableItem::Find(std::string_view("Oridecon")));
    // The slots are overwritten directly on the server: three copies to fuse and two ores, of
    // which the fusion uses one. InventoryChanged() follows once, after the last of them.
    sp.inventory.Set(10, ItemSlot(head, 1));
    sp.inventory.Set(11, ItemSlot(head, 1));
    sp.inventory.Set(12, ItemSlot(head, 1));
    sp.inventory.Set(13, ItemSlot(ore, 2));
    sp.coins.set(50);
    sp.InventoryChanged();
  }
  visit(app, "Blacksmith");
  UICraft& craft = windowOf<UICraft>(app);
  ASSERT_TRUE(until([&] { return craft.isOpen(); }));
  // The window can be open before the new items have arrived; pressing slot 10 needs them in the
  // client's bag.
  ASSERT_TRUE(until([&] { return held(*app.localPlayer(), "Head1") == 3; }));
  {
    Game::Scope scope(app.game());
    // One of the three copies is enough to choose the fusion; the other two are found without
    // being pressed.
    craft.Press(10);
  }
  ASSERT_TRUE(craft.details->activeSelf());
  ASSERT_TRUE(click(app, craft.confirmButton.get()));
  PlayerSyncToOwner& owner = *app.localPlayer()->syncToOwner();
  ASSERT_TRUE(until([&] { return owner.craftItem.get() == "Head1"; })) << "the craft runs on the server";
  EXPECT_EQ(owner.craftRarity.get(), 1);
  EXPECT_EQ(held(*app.localPlayer(), "Head1"), 0) << "the copies went in the same save";
  EXPECT_EQ(held(*app.localPlayer(), "Oridecon"), 1);
  ASSERT_TRUE(until([&] { return craft.waiting->activeSelf() && craft.instantButton->gameObject().activeSelf(); }));
  wait(0.6);  // purchases share the half-second guard of the server
  // craftTimer holds a moment in network time, not a duration, so the time left is the difference
  // from the current network time.
  const double left = owner.craftTimer.get() - app.localPlayer()->networkTime();
  ASSERT_GT(left, 60.0) << "a fusion into rarity 1 waits two minutes";
  ASSERT_TRUE(click(app, craft.instantButton.get()));
  ASSERT_TRUE(until([&] { return craft.withdrawButton->gameObject().activeSelf(); }, 5.0)) << "finished at once";
  // Only a bound is checked: from 50 diamonds, a price of at least 4 leaves 46 or fewer.
  EXPECT_LE(app.localPlayer()->coins.get(), 50 - 4) << "the server's price, at least 4 diamonds";
  ASSERT_TRUE(click(app, craft.withdrawButton.get()));
  // Both halves of the withdrawal are needed: the item is in the bag and the craft's place is free
  // again.
  ASSERT_TRUE(until([&] { return held(*app.localPlayer(), "Head1") == 1 && owner.craftItem.get().empty(); }));
  // The wait above has just found one copy in the bag, so the index cannot be -1 here.
  const int made = indexOf(*app.localPlayer(), "Head1");
  EXPECT_EQ(app.localPlayer()->inventory[static_cast<std::size_t>(made)].item.rarety, 1);
}

// The Scribe's window: a name of the wrong size or with spaces never leaves the window; a name
// asked for without a bought rename is refused by the server with its reason; bought, the
// rename holds on the server. The Dyer sells its own tier only, and leads a player short of
// diamonds to the Diamonds window.
TEST_F(EconomyWindows, TheScribeRenamesForABoughtRenameAndTheDyerSellsItsTier) {
  ClientApp& app = join("scribe");
  ServerPlayer& sp = serverOf(app);
  {
    Game::Scope scope(server->game());
    // 150 diamonds pay one rename at 100 and leave 50, too few for a second rename and for the
    // Dyer's price of 200.
    sp.coins.set(150);
  }
  visit(app, "Scribe");
  UIRename& rename = windowOf<UIRename>(app);
  ASSERT_TRUE(until([&] { return rename.isOpen(); })) << "the NPC's service opened the window";
  ASSERT_TRUE(until([&] { return rename.buyButton->interactable; }));
  // Fills in the field and presses the form's first button only. The request goes to the server
  // with the Yes of the confirmation, which each caller clicks itself.
  auto ask = [&](const std::string& typed) {
    Game::Scope scope(app.game());
    rename.field->setText(typed);
    rename.Confirm();
  };
  ask("Al");
  // Checked without running a frame, so the refusal can only have come from the window itself.
  EXPECT_EQ(rename.message->text, "Bad name size");
  EXPECT_FALSE(rename.confirmation->activeSelf()) << "nothing asked, nothing sent";
  ask("Ro bert");
  EXPECT_EQ(rename.field->text(), "Robert") << "spaces never stay in the field";
  ASSERT_TRUE(rename.confirmation->activeSelf());
  EXPECT_FALSE(rename.okButton->gameObject().activeSelf());
  ASSERT_TRUE(clickNamed(app, *rename.confirmation, "Yes"));
  // The player has diamonds enough, so this answer is about the missing rename and not about the
  // price.
  ASSERT_TRUE(until([&] { return rename.message->text == "Buy a rename first"; }));
  EXPECT_TRUE(rename.okButton->gameObject().activeSelf()) << "the answer readies the form again";
  wait(0.6);
  ASSERT_TRUE(click(app, rename.buyButton.get()));
  // Waits for the server's charge to show in the client; only then is the bought rename there to
  // be used.
  ASSERT_TRUE(until([&] { return app.localPlayer()->coins.get() == 150 - GemPrices::kRename; }));
  wait(0.6);
  ask("Robert");
  ASSERT_TRUE(clickNamed(app, *rename.confirmation, "Yes"));
  ASSERT_TRUE(until([&] { return app.localPlayer()->nameShow.get() == "Robert"; }));
  EXPECT_EQ(rename.message->text, "Your name is now Robert");
  EXPECT_FALSE(rename.buyButton->interactable) << "50 diamonds do not buy another";
  auto store = Store::Open(database.string());
  EXPECT_EQ(store->characters().load(sp.characterId())->name, "Robert");
  ASSERT_TRUE(clickNamed(app, *rename.window, "Close"));

  visit(app, "Dyer");
  UINameColor& colour = windowOf<UINameColor>(app);
  ASSERT_TRUE(until([&] { return colour.isOpen(); }));
  EXPECT_EQ(colour.tier(), 1) << "the Dyer's own tier";
  EXPECT_TRUE(colour.diamondsButton->gameObject().activeSelf()) << "50 diamonds are short of 200";
  EXPECT_FALSE(colour.buyButton->gameObject().activeSelf());
  ASSERT_TRUE(click(app, colour.diamondsButton.get()));
  EXPECT_TRUE(windowOf<UIGemShop>(app).isOpen()) << "led to the Diamonds window";
  EXPECT_FALSE(colour.isOpen());
  {
    Game::Scope scope(server->game());
    sp.coins.set(250);
  }
  {
    // The client names a tier the Dyer does not sell: refused, nothing paid.
    Game::Scope scope(app.game());
    // Sent as a command, past the window and its buttons, so that the decision is the server's
    // alone.
    EconomyCommands::CmdBuyNameColor(*app.localPlayer(), 2);
  }
  // The refusal sends nothing to wait for, so time is simply left for it; it also lets the
  // half-second guard run out before the real purchase.
  wait(0.6);
  EXPECT_EQ(sp.grade.get(), 0);
  EXPECT_EQ(sp.coins.get(), 250);
  visit(app, "Dyer");
  ASSERT_TRUE(until([&] { return colour.isOpen() && colour.buyButton->interactable; }));
  ASSERT_TRUE(click(app, colour.buyButton.get()));
  ASSERT_TRUE(until([&] { return app.localPlayer()->grade.get() == 1; }));
  // 250 less the 200 of this tier.
  EXPECT_EQ(app.localPlayer()->coins.get(), 50);
  ASSERT_TRUE(until([&] { return colour.status->text == "Your name wears this colour."; }));
  EXPECT_FALSE(colour.buyButton->interactable) << "never sold twice";
}

// Two purchases at once: each receipt waits in the client's queue (stored in the preferences)
// and the store holds each purchase pending until the server has credited it; then both are
// gone from the queue and confirmed. A crash before the answers leaves the receipts queued:
// the next session, after a server restart, hands them in once more, and the server credits
// nothing twice but lets the client forget them.
TEST_F(EconomyWindows, StoreReceiptsWaitInTheQueueUntilTheServerIsDoneWithEach) {
  ClientApp& app = join("buyer");
  IAPManager* iap = IAPManager::of(app.game());
  ASSERT_NE(iap, nullptr);
  ASSERT_TRUE(until([&] { return iap->initialized(); }));
  // The client's own store object, cast to its local kind to read pendingPurchases(). Like app and
  // iap, it is gone after restartServer().
  LocalInAppStore& store = dynamic_cast<LocalInAppStore&>(PlatformServices::Find(app.game())->store());
  {
    Game::Scope scope(app.game());
    iap->BuyProductID(std::string(InAppStore::kGemProductIds[0]));
    iap->BuyProductID(std::string(InAppStore::kGemProductIds[1]));
  }
  // The client alone: both receipts are queued before the server has seen either.
  for (int i = 0; i < 20 && iap->queue().size() < 2; ++i) app.Tick(0.05);
  ASSERT_EQ(iap->queue().size(), 2u);
  EXPECT_EQ(store.pendingPurchases(), 2u) << "not confirmed to the store before the server's answer";
  // Copied while both receipts are still queued; the next wait lets the server answer, which
  // empties the queue.
  const std::string queued = app.game().preferences().GetString(IAPManager::kQueueKey, "");
  // The two products bring 100 and 550 diamonds to a character that had none, 650 together.
  ASSERT_TRUE(until([&] { return app.localPlayer()->coins.get() == 100 + 550 && iap->queue().empty(); }));
  EXPECT_EQ(store.pendingPurchases(), 0u) << "each confirmed once the server was done with it";

  // As if the program had died before the answers: the same two receipts in the queue.
  {
    Game::Scope scope(app.game());
    // Written under the same key the queue is stored in, and saved to the account's file, which
    // the client of the next join() reads.
    app.game().preferences().SetString(IAPManager::kQueueKey, queued);
    app.game().preferences().Save();
  }
  restartServer();
  ClientApp& again = join("buyer");
  IAPManager* next = IAPManager::of(again.game());
  // Looked at right after join(), with no frame in between: a little later the server's answers
  // may have emptied the queue.
  ASSERT_EQ(next->queue().size(), 2u);
  ASSERT_TRUE(until([&] { return next->queue().empty(); })) << "handed in on entering the world and done with";
  // The queue is empty already; the extra second would let a late second credit show before the
  // diamonds are compared.
  wait(1.0);
  EXPECT_EQ(again.localPlayer()->coins.get(), 100 + 550) << "nothing credited twice";
}

// The Chronicler's list is the server's: what the server fills reaches the window that its
// NPC opens, 20 names a page; the arrows stop at the first and the last page.
TEST_F(EconomyWindows, TheSupportersListComesFromTheServerTwentyNamesAPage) {
  std::vector<std::string> names;
  // 41 names make two full pages of 20 and a third with a single one, so the last page tests a
  // short page as well.
  for (int i = 1; i <= 41; ++i) names.push_back("Supporter" + std::to_string(i));
  {
    Game::Scope scope(server->game());
    // Filled before the client joins, so the list has to reach a client that was not there when it
    // changed.
    serverNpc("Chronicler").GetComponent<PatreonList>()->Fill(names);
  }
  ClientApp& app = join("reader");
  visit(app, "Chronicler");
  UIPatreon& list = windowOf<UIPatreon>(app);
  ASSERT_TRUE(until([&] { return list.isOpen(); })) << "the NPC's service opened the list";
  wait(0.1);
  // Rows beyond the end of a short page have an empty text and are left out, so the size is the
  // number of names on the page.
  auto shown = [&] {
    std::vector<std::string> out;
    for (const Ref<Text>& row : list.rows) {
      if (!row->text.empty()) out.push_back(row->text);
    }
    return out;
  };
  ASSERT_EQ(shown().size(), 20u);
  EXPECT_EQ(shown().front(), "Supporter1");
  EXPECT_TRUE(list.leftArrow->activeSelf() && list.rightArrow->activeSelf());
  ASSERT_TRUE(clickNamed(app, *list.window, "Left"));
  wait(0.1);
  EXPECT_EQ(list.page(), 0) << "left stops at the first page";
  // Three presses for two steps: the page goes from 0 to 1 to 2 and stays there.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(clickNamed(app, *list.window, "Right"));
  wait(0.1);
  EXPECT_EQ(list.page(), 2) << "right stops at the last page";
  EXPECT_EQ(shown(), std::vector<std::string>{"Supporter41"});
  // page() counts from 0 but the text from 1, so page 2 reads as 3 of 3.
  EXPECT_EQ(list.pageText->text, "Page 3 / 3");
}

}  // namespace
