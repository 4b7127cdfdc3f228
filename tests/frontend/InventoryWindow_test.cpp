// The item windows in the real window against a GameServer in this process over TCP, driven by
// SDL events as a person would: open the inventory with its key, equip a weapon from its card,
// split a stack with Shift held, drink from the quick slot; screenshots go to the artefacts.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>

#include "data/ScriptableItem.hpp"
#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/StableHash.hpp"
#include "engine/Text.hpp"
#include "frontend/ClientView.hpp"
#include "frontend/FrontendApp.hpp"
#include "frontend/Window.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/InventoryWindows.hpp"
#include "player/Player.hpp"
#include "player/UIEquipment.hpp"
#include "player/UIInventory.hpp"
#include "player/UIInventoryPopup.hpp"
#include "player/UIInventoryPopupSplit.hpp"
#include "player/UIPotionSlot.hpp"
#include "server/GameServer.hpp"
#include "server/ServerPlayer.hpp"
#include "server/TempDir.hpp"
#include "engine/Image.hpp"
#include "engine/SpriteRenderer.hpp"
#include "player/ColorPalettes.hpp"
#include "ui/ClientApp.hpp"
#include "ui/PlayerViewer.hpp"
#include "ui/UIBuyOutfit.hpp"
#include "ui/UICharacterPreview.hpp"
#include "ui/UIConfirmation.hpp"
#include "ui/UIOutfit.hpp"
#include "ui/UIOutfitColor.hpp"
#include "data/VisualEquipmentItem.hpp"
#include "engine/Slider.hpp"

namespace tessera::test {
namespace {

const std::filesystem::path kRoot(TESSERA_SOURCE_DIR);
// Clicks are aimed with kHeight as well, to turn the interface's upward y into SDL's downward y,
// so it must match the height the window is opened with.
constexpr int kWidth = 900;
constexpr int kHeight = 640;
// The index in the player's equipment where the sword is expected to end up.
constexpr int kWarriorWeapon = 7;

// Holds the server, the client and the window, and a queue of steps that plays the user. A step
// returns true when it is done; one that returns false is run again in the next frame, which is
// how the script waits for the network or for a window to open.
class WindowInventoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* enabled = std::getenv("TESSERA_WINDOW_TESTS");
    // Anything but the exact value 1 skips the test, before a server or a window has been made.
    if (enabled == nullptr || std::string(enabled) != "1") GTEST_SKIP() << "window tests run in the frontend_window_* entries";
    const char* display = std::getenv("DISPLAY");
    // The offscreen driver is chosen just when neither a driver nor a display is set; an empty
    // DISPLAY counts as none.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && (display == nullptr || *display == '\0')) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    ServerSettings s = ServerSettings::Defaults();
    // Port 0 lets the system pick a free port, so that runs side by side do not collide.
    s.httpPort = 0;
    s.tcpPort = 0;
    s.enetPort = 0;
    // Database and secrets live in the temporary folder, so each run starts from a fresh account.
    s.databasePath = dir.file("data/server.db");
    s.sharedSecretsFile = dir.file("config/shared-secrets.json");
    server = std::make_unique<GameServer>(s);
    server->start();
    ClientOptions o;
    o.address = "127.0.0.1";
    // The real port is known after the server has started, so the client's options are filled in
    // after start().
    o.port = server->tcpPort();
    o.account = "windowhero";
    o.mapFile = kRoot / "content" / "maps" / "world.tmj";
    client = std::make_unique<ClientApp>(o);
    FrontendOptions options;
    options.window.width = kWidth;
    options.window.height = kHeight;
    options.window.softwareRenderer = true;
    options.window.vsync = false;
    options.window.keepSignalHandlers = true;
    // A fixed step makes game time depend on the number of frames and not on the speed of the
    // machine.
    options.fixedDeltaSeconds = 1.0 / 30.0;
    app = std::make_unique<FrontendApp>(client->game().log());
    std::string error;
    if (!app->Open(options, &error)) GTEST_SKIP() << "no video: " << error;
  }
  void TearDown() override {
    // Taken down in reverse order of creation: the app was given the log of the client's game, and
    // the client may still be connected to the server.
    app.reset();
    client.reset();
    server.reset();
  }

  // Takes the first one found, so the scene must already hold the window.
  UIOutfitColor& colours() { return *client->game().scene().FindObjectsOfType<UIOutfitColor>().front(); }
  // A layer the player is drawn with, on its body sprite.
  SpriteRenderer* look(const std::string& part) {
    // Other characters may carry layers of the same name, so the sprite must also belong to the
    // local player. The result is null while that layer does not exist.
    for (SpriteRenderer* r : client->game().scene().FindObjectsOfType<SpriteRenderer>()) {
      Transform* parent = r->transform().parent();
      if (r->gameObject().name() == "Look" + part && parent != nullptr &&
          parent->gameObject().GetComponentInParent<Player>() == client->localPlayer()) {
        return r;
      }
    }
    return nullptr;
  }
  // Looks at direct children and goes no deeper. The result is null if no child has the name or if
  // the child with that name has no Button.
  Button* childButton(Component& root, const std::string& name) {
    for (Transform* c : root.transform().children()) {
      if (c->gameObject().name() == name) return c->gameObject().GetComponent<Button>();
    }
    return nullptr;
  }
  InventoryWindows& windows() {
    return *client->game().scene().FindObjectsOfType<InventoryWindows>().front();
  }
  // Finds the server's own object for the local player through the network id both sides share, so
  // that the test can compare or change what the server holds.
  ServerPlayer& serverPlayer() {
    NetworkIdentity* id = NetworkServer::Of(server->game()).spawned().Find(client->localPlayer()->netIdentity()->netId());
    return *id->gameObject().GetComponent<ServerPlayer>();
  }
  bool wearsOutfit(const char* name) {
    // Worn items carry the hash of their name, so the name is hashed for the comparison.
    for (const ItemVisual& v : client->localPlayer()->visualEquipment)
      if (v.item.hash == GetStableHashCode(name)) return true;
    return false;
  }
  // Returns the first matching slot, or -1. A negative amount accepts any stack size;
  // slotOf("Potion1", 3) wants a stack of exactly 3. Slots with amount 0 count as empty whatever
  // hash they hold.
  int slotOf(const char* name, std::int32_t amount = -1) {
    const auto& slots = client->localPlayer()->inventory;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const ItemSlot& s = slots[i];
      if (s.amount > 0 && s.item.hash == GetStableHashCode(name) && (amount < 0 || s.amount == amount)) return static_cast<int>(i);
    }
    return -1;
  }

  // SDL events for the next frames: a click is a move, a press and a release on the widget's
  // middle; keys go down and up.
  void clickOn(Component& widget) {
    // The position is worked out now, not when the click is sent, so the widget must already be
    // laid out and must stay in place for the next three frames.
    const Rect r = widget.GetComponent<RectTransform>()->screenRect();
    // A middle 100 pixels above the bottom becomes y = 640 - 100 = 540 for SDL.
    const int x = static_cast<int>(r.x + r.width / 2), y = kHeight - static_cast<int>(r.y + r.height / 2);
    // Move, press and release are separate steps and so arrive in separate frames, as they would
    // from a hand.
    target().push_back([x, y] { push(SDL_MOUSEMOTION, x, y); return true; });
    target().push_back([x, y] { push(SDL_MOUSEBUTTONDOWN, x, y); return true; });
    target().push_back([x, y] { push(SDL_MOUSEBUTTONUP, x, y); return true; });
  }
  // Puts the event into SDL's queue at once. tapKey is the variant that waits its turn in the
  // script.
  void key(SDL_Keycode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.windowID = SDL_GetWindowID(app->window().sdlWindow());
    SDL_PushEvent(&e);
  }
  void tapKey(SDL_Keycode code) {
    target().push_back([this, code] { key(code, true); return true; });
    target().push_back([this, code] { key(code, false); return true; });
  }
  // Static, so the queued steps need to capture nothing but the coordinates.
  static void push(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  void then(std::function<bool()> step) { target().push_back(std::move(step)); }
  // Steps queued while a step runs come right after it.
  std::deque<std::function<bool()>>& target() { return running ? inserts : queue; }
  // Runs the next step; false while it waits.
  void advance() {
    if (queue.empty()) return;
    running = true;
    // Copied, not moved out, because a step that is still waiting has to be called again.
    std::function<bool()> step = queue.front();
    const bool done = step();
    running = false;
    if (!done) {
      // A waiting step runs again from its beginning, so whatever it queued this time is thrown
      // away; otherwise its clicks would pile up.
      inserts.clear();
      return;
    }
    queue.pop_front();
    // Taking from the back and pushing to the front keeps the order: inserts A, B, C end up as A,
    // B, C ahead of the remaining steps.
    while (!inserts.empty()) {
      queue.push_front(std::move(inserts.back()));
      inserts.pop_back();
    }
  }
  void shot(const std::string& name) {
    // The step just places the request and is done at once; the picture is taken as the app goes
    // on drawing.
    then([this, name] {
      app->RequestScreenshot(std::filesystem::path(TESSERA_BINARY_DIR) / "artefacts" / ("inventory_" + name + ".png"));
      return true;
    });
  }

  TempDir dir;
  std::unique_ptr<GameServer> server;
  std::unique_ptr<ClientApp> client;
  std::unique_ptr<FrontendApp> app;
  // The script itself; the step at the front is the one running or waiting.
  std::deque<std::function<bool()>> queue;
  // Steps queued by the running step, held back until it has finished.
  std::deque<std::function<bool()>> inserts;
  bool running = false;
  // Why the script stopped, empty while all is well. Steps return bool, so they cannot use the
  // fatal test assertions and leave a message here instead.
  std::string failed;
  // Slot of the potions that are dragged out, -1 until the drag has been set up.
  int dropped = -1;
};

// Everything up to app->Run merely builds the script. The steps capture the locals by reference,
// which holds because they run inside Run, before this function returns.
TEST_F(WindowInventoryTest, EquipSplitAndDrinkThroughTheWindows) {
  ASSERT_TRUE(client->Connect());
  app->ShowGame(&client->game());
  ClientView view(*client);
  // Counts the frames spent in settling waits and is never reset, so each later wait names a
  // higher total: after "> 15" has left it at 16, "> 25" lasts ten more frames.
  int settled = 0;
  std::int32_t attackBefore = 0;
  std::string statsBefore;
  std::int32_t healthBefore = 0;
  std::string weaponDrawn;
  // Frames start to count once the client is in the world.
  then([&] { return client->inWorld() && ++settled > 15; });
  then([&] {
    // The welcome notice goes first, as a person would close it.
    for (Button* b : client->game().scene().FindObjectsOfType<Button>()) {
      // Hidden windows may have an OK button too, so inactive ones are passed over. If no notice
      // is open, nothing is clicked and the script goes on.
      if (b->gameObject().activeInHierarchy() && b->gameObject().name() == "OK") clickOn(*b);
    }
    return true;
  });
  tapKey(SDLK_i);
  then([&] { return windows().inventory->isOpen(); });
  shot("open");
  then([&] {
    // Read on the server before the sword is worn, as the base for the comparison at the end.
    attackBefore = serverPlayer().attack();
    int sword = slotOf("Sword1");
    // The comma operator stores the message and then returns true; the frame loop sees the message
    // and quits.
    if (sword < 0) return failed = "no sword in the starter kit", true;
    clickOn(*windows().inventory->view(sword).button);
    return true;
  });
  then([&] { return windows().popup->isOpen(); });
  shot("card");
  then([&] {
    clickOn(*windows().popup->equipButton);
    return true;
  });
  // Waits on the client's copy of the equipment, which shows the sword once the change has come
  // back from the server.
  then([&] { return client->localPlayer()->equipment[kWarriorWeapon].item.hash == GetStableHashCode("Sword1"); });
  then([&] {
    SpriteRenderer* weapon = look("Weapon");
    // Empty while the layer is missing, so the step keeps trying until the right sprite is drawn.
    // The last value seen is checked again at the end.
    weaponDrawn = weapon != nullptr ? weapon->sprite : "";
    return weaponDrawn == "outfits/SwordVisual1.png";
  });
  tapKey(SDLK_e);
  then([&] { return windows().equipment->isOpen(); });
  then([&] { return ++settled > 25; });
  shot("equipped");
  then([&] {
    // Despite the name, this text is read with the sword already worn; the end of the test looks
    // for the server's attack value in it.
    statsBefore = windows().equipment->stats->text;
    int potions = slotOf("Potion1");
    if (potions < 0) return failed = "no potions", true;
    // Sent at once while the click is queued, so Shift is already down when the press arrives. It
    // is let go after the chooser has opened.
    key(SDLK_LSHIFT, true);
    clickOn(*windows().inventory->view(potions).button);
    return true;
  });
  then([&] { return windows().chooser->isOpen(); });
  then([&] {
    key(SDLK_LSHIFT, false);
    // More, more: 3 of the stack.
    for (Transform* c : windows().chooser->transform().children()) {
      if (c->gameObject().name() == "More") {
        // Two clicks bring the amount to 3, and the wait after the confirmation looks for a stack
        // of exactly that size.
        clickOn(*c->gameObject().GetComponent<Button>());
        clickOn(*c->gameObject().GetComponent<Button>());
      }
    }
    return true;
  });
  shot("chooser");
  then([&] {
    clickOn(*windows().chooser->confirm);
    return true;
  });
  then([&] { return slotOf("Potion1", 3) >= 0; });
  then([&] {
    // Both games live in this process, so the server's game is put in scope before its player is
    // changed directly.
    Game::Scope scope(server->game());
    serverPlayer().setHealth(5);
    return true;
  });
  // The low value must have reached the client first; otherwise healthBefore could be the old
  // health and the rise could not be seen.
  then([&] { return client->localPlayer()->health() == 5; });
  then([&] {
    healthBefore = client->localPlayer()->health();
    clickOn(*windows().healthPotion->button);
    return true;
  });
  then([&] { return client->localPlayer()->health() > healthBefore; });
  then([&] { return ++settled > 40; });
  shot("drunk");
  tapKey(SDLK_c);
  then([&] { return colours().isOpen(); });
  then([&] {
    clickOn(*childButton(*colours().window->GetComponent<RectTransform>(), "Tab2"));
    return true;
  });
  // Palette button 3 is clicked next, so at least four buttons, 0 to 3, have to be shown.
  then([&] { return colours().selected() == 2 && colours().shownButtons() > 3; });
  then([&] {
    clickOn(colours().paletteButton(3));
    return true;
  });
  // The chosen palette index must come back as the player's own synchronised value; a colour
  // changed in the window alone would not pass.
  then([&] { return client->localPlayer()->color2Warrior.get() == 3; });
  then([&] { return ++settled > 60; });
  then([&] {
    const Color armour = ColorPalettes::paletteColor1()[3].toColor();
    // Checked once, not waited for, so the settling frames before it give the sprites time to take
    // the new colour.
    if (look("Armor") == nullptr || look("Armor")->color != armour) failed = "the character does not wear colour 2";
    if (colours().preview->layer("Armor")->color != armour) failed = "the preview does not wear colour 2";
    return true;
  });
  shot("colour");
  // The outfit list, the purchase behind its question, and the piece worn at once.
  then([&] {
    Game::Scope scope(server->game());
    // A known purse: the 40 coins expected at the end mean that 60 were taken, and taken once.
    serverPlayer().coins.set(100);
    return true;
  });
  then([&] { return client->localPlayer()->coins.get() == 100; });
  then([&] {
    clickOn(*childButton(*colours().window->GetComponent<RectTransform>(), "Outfits"));
    return true;
  });
  then([&] { return colours().outfits->isOpen() && !colours().outfits->pieces().empty(); });
  then([&] { return ++settled > 70; });
  shot("outfits");
  then([&] {
    const auto& pieces = colours().outfits->pieces();
    // Goes by index because the entry with the button sits at the same index as its piece. The
    // search stops after the first ten.
    for (std::size_t i = 0; i < pieces.size() && i < 10; ++i) {
      if (pieces[i]->name() == "WarriorRobe") {
        clickOn(*colours().outfits->entry(static_cast<int>(i)).action);
        return true;
      }
    }
    return failed = "the Warrior's festival outfit is not listed", true;
  });
  then([&] { return colours().buyOutfit->isOpen(); });
  then([&] { return ++settled > 80; });
  shot("buy");
  then([&] {
    clickOn(*colours().buyOutfit->buyButton);
    return true;
  });
  then([&] { return UIConfirmation::singleton(client->game())->isOpen(); });
  shot("buy_confirm");
  then([&] {
    // The question is open but not yet answered, so the outfit must not be worn at this point.
    if (wearsOutfit("WarriorRobe")) failed = "bought before the question was answered";
    clickOn(*UIConfirmation::singleton(client->game())->confirmButton);
    return true;
  });
  then([&] { return wearsOutfit("WarriorRobe") && colours().outfits->isOpen(); });
  then([&] { return ++settled > 90; });
  shot("bought");
  // The character preview: the armour slider chooses a colour every client draws; the female
  // button puts on the female bodies.
  then([&] {
    colours().outfits->Close();
    // The step is repeated while the window is closed, so if Toggle closes an open window, the
    // next frame's Toggle opens it again.
    colours().Toggle();
    return colours().isOpen();
  });
  then([&] {
    clickOn(*childButton(*colours().window->GetComponent<RectTransform>(), "Character"));
    return true;
  });
  then([&] { return colours().characterPreview->isOpen(); });
  then([&] {
    // A press near the right end of the armour slider.
    Slider& slider = *colours().characterPreview->sliders[1];
    const Rect r = slider.GetComponent<RectTransform>()->screenRect();
    // 95 percent along the slider is meant to choose the last colour of the palette, which the
    // next wait checks as size() - 1.
    const int x = static_cast<int>(r.x + r.width * 0.95f), y = kHeight - static_cast<int>(r.y + r.height / 2);
    target().push_back([x, y] { push(SDL_MOUSEMOTION, x, y); return true; });
    target().push_back([x, y] { push(SDL_MOUSEBUTTONDOWN, x, y); return true; });
    target().push_back([x, y] { push(SDL_MOUSEBUTTONUP, x, y); return true; });
    return true;
  });
  then([&] { return client->localPlayer()->color2Warrior.get() == ColorPalettes::paletteColor1().size() - 1; });
  then([&] {
    clickOn(*colours().characterPreview->femaleButton);
    return true;
  });
  // The body and the armour are both waited for, as the button is expected to change the two.
  then([&] { return wearsOutfit("HeadBody2") && wearsOutfit("Warrior2"); });
  then([&] { return ++settled > 100; });
  shot("preview");
  // A potion dragged out of the inventory onto the world is dropped.
  then([&] {
    colours().characterPreview->Close();
    // Toggled just when closed, since Toggle on an open window would hide the potions.
    if (!windows().inventory->isOpen()) windows().inventory->Toggle();
    return true;
  });
  then([&] {
    const int potions = slotOf("PotionMana1");
    if (potions < 0) return failed = "no mana potions", true;
    dropped = potions;
    const Rect r = windows().inventory->view(potions).button->GetComponent<RectTransform>()->screenRect();
    const int x = static_cast<int>(r.x + r.width / 2), y = kHeight - static_cast<int>(r.y + r.height / 2);
    target().push_back([x, y] { push(SDL_MOUSEMOTION, x, y); return true; });
    target().push_back([x, y] { push(SDL_MOUSEBUTTONDOWN, x, y); return true; });
    // Six moves in six frames, from 70 to 420 pixels to the left and from 20 to 120 up, so that
    // the pointer is seen to travel with the button held.
    for (int step = 1; step <= 6; ++step) {
      const int mx = x - step * 70, my = y - step * 20;
      target().push_back([mx, my] { push(SDL_MOUSEMOTION, mx, my); return true; });
    }
    // Let go over open ground, clear of the class row under the minimap and of the equipment window.
    target().push_back([x, y] { push(SDL_MOUSEBUTTONUP, x - 300, y - 120); return true; });
    return true;
  });
  // The whole stack has to be gone, as any amount left would still be found.
  then([&] { return slotOf("PotionMana1") < 0; });
  then([&] { return ++settled > 110; });
  shot("dragged_out");
  // Two more frames for the last screenshot, because the loop quits as soon as the queue is empty.
  then([&] { return ++settled > 112; });

  // Server, view and script take turns on this one thread: the server ticks first, then the view
  // handles the frame, then one step of the script runs.
  app->Run([&](FrameContext& frame) {
    server->tick(frame.deltaSeconds);
    view.Frame(frame);
    if (failed.empty()) advance();  // one step per frame: events need a frame to arrive
    // The frame limit ends a wait that never comes true: 6000 frames at 1/30 second are 200
    // seconds of game time. The steps left over are then reported below.
    if (queue.empty() || !failed.empty() || frame.frame > 6000) frame.app.RequestQuit();
  });
  EXPECT_TRUE(failed.empty()) << failed;
  EXPECT_TRUE(queue.empty()) << queue.size() << " steps left";
  EXPECT_EQ(client->localPlayer()->equipment[kWarriorWeapon].item.hash, GetStableHashCode("Sword1"));
  EXPECT_GT(serverPlayer().attack(), attackBefore) << "the server fights with the sword";
  // The text the window would show with the attack from before the sword and no armour.
  EXPECT_NE(windows().equipment->stats->text, "Attack " + std::to_string(attackBefore) + "   Armor 0");
  // The window's text must agree with the server's own attack value.
  EXPECT_NE(statsBefore.find("Attack " + std::to_string(serverPlayer().attack())), std::string::npos) << statsBefore;
  EXPECT_GE(slotOf("Potion1", 3), 0) << "three split off";
  EXPECT_GT(client->localPlayer()->health(), 5);
  EXPECT_EQ(weaponDrawn, "outfits/SwordVisual1.png") << "the sword's look is drawn on the character";
  ASSERT_NE(look("Armor"), nullptr);
  // 100 coins were given and 60 paid; a second charge would leave less.
  EXPECT_EQ(serverPlayer().coins.get(), 40) << "the outfit's price, once";
  EXPECT_TRUE(wearsOutfit("Warrior2")) << "the female button's outfit took the bought one's place";
  EXPECT_EQ(serverPlayer().color2Warrior.get(), ColorPalettes::paletteColor1().size() - 1);
  EXPECT_EQ(colours().characterPreview->preview->layer("Armor")->color, ColorPalettes::paletteColor1().back().toColor());
  EXPECT_GE(dropped, 0);
  EXPECT_EQ(slotOf("PotionMana1"), -1) << "dragged out and dropped";
}

}  // namespace
}  // namespace tessera::test
