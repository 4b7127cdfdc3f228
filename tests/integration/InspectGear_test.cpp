// Another player's gear from its inspect window, in the client's widgets (no window drawn)
// against a GameServer in this process: what that player wears is what the window shows, its
// card is read only, and the window goes when the inspection ends.
#include <gtest/gtest.h>

#include "HeadlessClient.hpp"
#include "data/ScriptableItem.hpp"
#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/Image.hpp"
#include "engine/StableHash.hpp"
#include "engine/Text.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "player/EquipmentLayout.hpp"
#include "player/InventoryWindows.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "player/UIEquipmentInspect.hpp"
#include "player/UIInventoryPopup.hpp"
#include "server/GameServer.hpp"
#include "server/TempDir.hpp"
#include "ui/ClientApp.hpp"

using namespace tessera;
using tessera::test::Eventually;
using tessera::test::HeadlessClient;

namespace {

// Declaration order matters for teardown: locals are destroyed in reverse, so both clients go
// before the server, and the temporary directory with the database goes last.
TEST(InspectGear, TheInspectedPlayersWornSwordShowsReadOnlyAndGoesWithTheInspection) {
  TempDir dir;
  ServerSettings s = ServerSettings::Defaults();
  s.httpPort = 0;
  // Port 0 lets the system pick a free port, which is why the clients ask tcpPort() only after
  // start().
  s.tcpPort = 0;
  s.enetPort = 0;
  s.databasePath = dir.file("data/server.db");
  s.sharedSecretsFile = dir.file("config/shared-secrets.json");
  auto server = std::make_unique<GameServer>(s);
  server->start();
  ClientOptions o;
  o.port = server->tcpPort();
  o.account = "looker";
  auto app = std::make_unique<ClientApp>(o);
  ASSERT_TRUE(app->Connect());
  auto other = std::make_unique<HeadlessClient>(HeadlessClient::Options{.account = "wearer"});
  ASSERT_TRUE(other->connect(server->tcpPort()));
  // One round ticks the server and then both clients, so a change made by one client needs further
  // rounds to reach the other.
  auto frame = [&] {
    server->tick(0.05);
    app->Tick(0.05);
    other->tick(0.05);
  };
  auto until = [&](const std::function<bool()>& done) { return Eventually(done, frame, 20.0); };
  // Finds the wearer's copy inside the looker's game by the id known to the wearer's own client.
  // It is null until both are in the world, and it is looked up afresh on each call instead of
  // keeping a pointer across frames.
  auto seen = [&]() -> Player* {
    if (app->localPlayer() == nullptr || !other->inWorld()) return nullptr;
    Game::Scope scope(app->game());
    return Player::FindOnlinePlayer(other->player()->id.get());
  };
  ASSERT_TRUE(until([&] { return seen() != nullptr; }));
  const int weaponSlot = EquipmentLayout::SlotOf("Sword", 0);
  {
    // The command must be issued from the wearer's game, so this scope is closed again before the
    // looker's game is used.
    Game::Scope scope(other->game());
    const auto& slots = other->player()->inventory;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (slots[i].amount > 0 && slots[i].item.hash == GetStableHashCode("Sword1")) other->player()->CmdUseInventoryItem(static_cast<int>(i));
    }
  }
  // The looker's copy is what gets checked, so passing means the equip went from the wearer to the
  // server and on to the other client.
  ASSERT_TRUE(until([&] { return seen()->equipment[static_cast<std::size_t>(weaponSlot)].item.hash == GetStableHashCode("Sword1"); }));

  // This scope stays open to the end of the test, as the window and registry lookups below belong
  // to the looker's game.
  Game::Scope scope(app->game());
  InventoryWindows& windows = *app->game().scene().FindObjectsOfType<InventoryWindows>().front();
  PlayerRegistry::of(app->game()).inspectedPlayer = Ref<Player>(seen());
  // The windows react to the inspected player during a frame, so each change of it is followed by
  // one before the checks.
  frame();
  ASSERT_TRUE(windows.inspectGearButton);
  ASSERT_TRUE(windows.inspectGearButton->gameObject().activeInHierarchy()) << "offered for another player";
  ASSERT_TRUE(windows.inspectGearButton->Click());
  frame();
  UIEquipmentInspect& gear = *windows.equipmentInspect;
  ASSERT_TRUE(gear.isOpen());
  EXPECT_EQ(gear.title->text, seen()->nameShow.get());
  const int weaponPosition = 7;
  // A position in the window and an equipment slot index are different numbers; slotAt()
  // translates between them.
  ASSERT_EQ(gear.slotAt(weaponPosition), weaponSlot);
  EXPECT_EQ(gear.view(weaponPosition).icon->sprite, ScriptableItem::Find(std::string_view("Sword1"))->image);

  gear.Press(weaponPosition);
  frame();
  UIInventoryPopup& card = *windows.popup;
  ASSERT_TRUE(card.isOpen());
  EXPECT_EQ(card.source(), UIInventoryPopup::Source::Inspected);
  EXPECT_EQ(card.title->text, ScriptableItem::Find(std::string_view("Sword1"))->itemName);
  for (Button* b : {card.equipButton.get(), card.useButton.get(), card.selectButton.get(), card.dropButton.get(),
                    card.unequipButton.get(), card.unlockButton.get()}) {
    // activeSelf() reads the button's own flag, so a button left on beneath a hidden parent would
    // still fail here.
    EXPECT_FALSE(b->gameObject().activeSelf()) << b->gameObject().name() << ": the card is read only";
  }
  card.Close(true);
  EXPECT_TRUE(gear.isOpen()) << "back returns to that player's gear";

  // Clearing the reference is the only step taken; the gear window and its button have to follow
  // from that alone in the next frame.
  PlayerRegistry::of(app->game()).inspectedPlayer.reset();
  frame();
  EXPECT_FALSE(gear.isOpen()) << "the inspection ended";
  EXPECT_FALSE(windows.inspectGearButton->gameObject().activeInHierarchy());
}

}  // namespace
