/*
 * Runs a server game and a client game joined in one PlayerWorld and checks what the client's
 * player shows, plays and stores. A test usually changes state or issues a target call on the
 * server, lets the world tick, then inspects the client's player or a fake popup, presentation or
 * audio backend. Static lookups such as Player::localPlayer() answer for the current game, so a
 * Game::Scope has to select the side before they are used.
 */
#include <gtest/gtest.h>

#include "PlayerFixture.hpp"
#include "engine/Animator.hpp"
#include "engine/Audio.hpp"
#include "engine/AudioSource.hpp"
#include "engine/RecordingAudioBackend.hpp"
#include "engine/Camera.hpp"
#include "player/CameraMMO2D.hpp"
#include "engine/Scene.hpp"
#include "player/PlayerRegistry.hpp"
#include "world/MovementManager.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {
namespace {

using testing::FakePopup;
using testing::FakePresentation;
using testing::PlayerWorld;

// GoogleTest builds a new fixture object for every TEST_F, so no state carries over between tests.
// client() and server() return two separate objects for the same character, one in each game.
class Life : public ::testing::Test {
 protected:
  Player* client() { return world.clientPlayer(); }
  testing::RecordingPlayer* server() { return world.serverPlayer(); }
  // Runs f with the server as the current game, then ticks six times so that replicated values and
  // target calls have reached the client on return. Those ticks also advance timers, so a test
  // that measures elapsed time takes its starting value afterwards.
  template <class F>
  void OnServer(F f) {
    Game::Scope scope(world.server());
    f(*server());
    world.Tick(6);
  }
  // Another character on the server and its copy on the client.
  std::pair<Player*, Player*> SpawnOther(std::uint32_t playerId, Vector2 at = {9.5f, 9.5f}) {
    Player* original = nullptr;
    {
      Game::Scope scope(world.server());
      GameObject* o = world.server().scene().Instantiate("Player", Vector3(at.x, at.y, 0.0f));
      original = o->GetComponent<Player>();
      // Id and health are set before Spawn so that the object is complete when it is first
      // announced to the client.
      original->id.set(playerId);
      original->setHealth(original->healthMax());
      EXPECT_TRUE(NetworkServer::Of(world.server()).Spawn(*o));
    }
    Player* copy = nullptr;
    // The predicate assigns copy as a side effect, so the wait ends on the tick at which the
    // client has an object with the same netId.
    EXPECT_TRUE(world.TickUntil([&] { return (copy = world.OnClient<Player>(original->netId())) != nullptr; }));
    return {original, copy};
  }

  PlayerWorld world;
};

TEST_F(Life, OtherPlayersComeAndGoFromTheOnlineTable) {
  auto [original, copy] = SpawnOther(77);
  {
    Game::Scope scope(world.client());
    EXPECT_EQ(Player::FindOnlinePlayer(77), copy);
    EXPECT_EQ(Player::localPlayer(), client());
    EXPECT_EQ(Player::onlinePlayers().size(), 2u);
  }
  {
    Game::Scope scope(world.server());
    NetworkServer::Of(world.server()).Destroy(original->gameObject());
  }
  // The object was destroyed on the server; the client learns of it during these ticks.
  world.Tick(6);
  Game::Scope scope(world.client());
  EXPECT_EQ(Player::FindOnlinePlayer(77), nullptr);
  EXPECT_EQ(Player::localPlayer(), client()) << "someone else leaving keeps the local player";
}

TEST_F(Life, TargetCallsReachTheOwnerAsPopupsAndThePvpTimer) {
  FakePopup popup;
  PlayerRegistry::of(world.client()).uiSoftPopup = &popup;
  OnServer([](Player& p) {
    // Colour channels arrive as bytes and are divided by 255, so 51 becomes 0.2.
    p.TargetSoftPopup(255, 0, 51, "Not enough gold");
    p.TargetPvpTimer(42.5);
  });
  ASSERT_EQ(popup.shown.size(), 1u);
  EXPECT_EQ(popup.shown[0].first, "Not enough gold");
  EXPECT_EQ(popup.shown[0].second, (Color{1.0f, 0.0f, 0.2f, 1.0f}));
  EXPECT_EQ(client()->pvpTimer(), 42.5);
  EXPECT_EQ(client()->gold(), 0) << "the client never pays a bounty";
}

TEST_F(Life, PopupAndSoundCallsUseTheIndicatorAndThePlayersAudio) {
  FakePopup popup;
  FakePopup floating;
  PlayerRegistry& reg = PlayerRegistry::of(world.client());
  reg.uiSoftPopup = &popup;
  reg.textIndicator = &floating;
  auto& backend = static_cast<RecordingAudioBackend&>(
      Audio::of(world.client()).setBackend(std::make_unique<RecordingAudioBackend>()));
  // The target calls name no clip, so the client's player needs an AudioSource and sound paths of
  // its own.
  auto& source = client()->gameObject().AddComponent<AudioSource>();
  client()->audioSource = Ref<AudioSource>(&source);
  client()->trumpetSound = "sounds/trumpet.wav";
  client()->lootSound = "sounds/loot.wav";
  client()->coinsSound = "sounds/coins.wav";
  OnServer([](Player& p) {
    p.TargetPopupUp(0, 255, 0, "+5");
    p.TargetSoftPopupWithTrumpet(255, 255, 255, "Event!");
    p.TargetLootSound();
    p.TargetCoinsSound();
  });
  ASSERT_EQ(floating.shown.size(), 1u);
  EXPECT_EQ(floating.shown[0].second, (Color{0, 1, 0, 1}));
  ASSERT_EQ(popup.shown.size(), 1u);
  EXPECT_EQ(popup.shown[0].first, "Event!");
  std::vector<std::string> played;
  // Keeping just the one-shot events leaves the sounds in the order in which the server issued the
  // calls.
  for (const auto& e : backend.events) {
    if (e.kind == RecordingAudioBackend::Kind::PlayOneShot) played.push_back(e.clip);
  }
  EXPECT_EQ(played, (std::vector<std::string>{"sounds/trumpet.wav", "sounds/loot.wav", "sounds/coins.wav"}));
}

TEST_F(Life, TheLocalTimerCountsDownInPvpZonesEveryFrame) {
  OnServer([](Player& p) { p.SetZoneFlags(eZoneType::Pvp); p.TargetPvpTimer(1.0); });
  // Read after OnServer's ticks, which may already have run the timer down. Four frames of 0.05
  // then take off 0.2.
  const double before = client()->pvpTimer();
  world.Tick(4, 0.05);
  EXPECT_NEAR(client()->pvpTimer(), before - 0.2, 1e-6);
}

TEST_F(Life, NewAttackersGetTheirHatRedrawnOnce) {
  auto [original, copy] = SpawnOther(77);
  (void)original;
  FakePresentation look;
  copy->presentation = &look;
  // The attacker entry is keyed by player id, so 77 leads the client to the copy, whose hat is
  // redrawn.
  OnServer([](Player& p) { p.syncToOwner()->attackersPvp.Add(77, 99.0); });
  EXPECT_EQ(look.hat, 1);
  world.Tick(6);
  EXPECT_EQ(look.hat, 1) << "only when the list changes";
}

TEST_F(Life, TheFrameShowsTypingDeathAndTheAnimatorState) {
  FakePresentation look;
  client()->presentation = &look;
  auto& anim = client()->gameObject().AddComponent<Animator>();
  for (const char* b : {"MOVING", "STUNNED", "DEAD"}) anim.AddParameter(b, Animator::ParameterType::Bool);
  for (const char* f : {"LookX", "LookY", "LookXAttack", "LookYAttack"}) anim.AddParameter(f, Animator::ParameterType::Float);
  client()->animator = Ref<Animator>(&anim);

  OnServer([](Player& p) { p.writing.set(true); p.setState("STUNNED"); });
  EXPECT_TRUE(look.bubble);
  EXPECT_TRUE(anim.GetBool("STUNNED"));
  EXPECT_FALSE(anim.GetBool("DEAD"));

  // Death hides both the sprites and the outfits, and leaving DEAD for IDLE must bring both back.
  OnServer([](Player& p) { p.setState("DEAD"); p.writing.set(false); });
  EXPECT_FALSE(look.bubble);
  EXPECT_TRUE(anim.GetBool("DEAD"));
  EXPECT_FALSE(look.sprites);
  EXPECT_FALSE(look.outfitsVisible);
  OnServer([](Player& p) { p.setState("IDLE"); });
  EXPECT_TRUE(look.sprites);
  EXPECT_TRUE(look.outfitsVisible);

  // Facing right rotates the transform to rotationRight, while facing up returns it to identity.
  // The animator receives the direction itself, as LookX 1 for right.
  client()->movementManager->direction = Vector2::right();
  world.Tick();
  EXPECT_EQ(client()->transform().rotation(), client()->rotationRight) << "faces right";
  EXPECT_FLOAT_EQ(anim.GetFloat("LookX"), 1.0f);
  client()->movementManager->direction = Vector2::up();
  world.Tick();
  EXPECT_EQ(client()->transform().rotation(), Quaternion::identity());
  EXPECT_EQ(client()->directionAnimLook, Vector2::up());
}

TEST_F(Life, AnAttackingCasterFacesItsTarget) {
  auto& anim = client()->gameObject().AddComponent<Animator>();
  for (const char* f : {"LookXAttack", "LookYAttack"}) anim.AddParameter(f, Animator::ParameterType::Float);
  client()->animator = Ref<Animator>(&anim);
  // The rat stands to the right, which gives an attack look of (1, 0). Movement points up, so that
  // result cannot come from the movement direction.
  auto& rat = world.SpawnCreature(true, {4.5f, 0.5f}, "Rat");
  OnServer([&](Player& p) { p.setTarget(&rat); });
  client()->movementManager->direction = Vector2::up();
  anim.setCurrentClip("Hunter_attack_side");
  world.Tick();
  EXPECT_FLOAT_EQ(anim.GetFloat("LookXAttack"), 1.0f);
  EXPECT_FLOAT_EQ(anim.GetFloat("LookYAttack"), 0.0f);
  // Rotation and look direction are checked once the class is 1: the body then turns to the target
  // despite the upward movement.
  OnServer([](Player& p) { p.currentClass.set(1); });
  EXPECT_TRUE(client()->inAttackingAnim);
  EXPECT_EQ(client()->transform().rotation(), client()->rotationRight);
  EXPECT_EQ(client()->directionAnimLook, Vector2::right());
  // Leaving the attack clip is enough to clear the flag; the target is still set.
  anim.setCurrentClip("Hunter_idle");
  world.Tick();
  EXPECT_FALSE(client()->inAttackingAnim);
}

TEST_F(Life, LosingTheConnectionClearsTheLocalPlayer) {
  // A Ref reads as false once its object is gone, which a raw Player pointer could not show.
  Ref<Player> local(client());
  {
    Game::Scope scope(world.client());
    NetworkClient::Of(world.client()).Disconnect();
  }
  world.Tick(3);
  Game::Scope scope(world.client());
  EXPECT_FALSE(local);
  EXPECT_EQ(Player::localPlayer(), nullptr);
  EXPECT_TRUE(Player::onlinePlayers().empty());
}

TEST_F(Life, OwnerOnlyStateStaysWithTheOwner) {
  auto [original, copy] = SpawnOther(77);
  {
    Game::Scope scope(world.server());
    original->syncToOwner()->stamina.set(321);
    // A very large timer and a distinct stamina make it obvious if the other player's owner state
    // reaches the copy.
    original->syncToOwner()->VIPTimer.set(1e9);
    server()->syncToOwner()->stamina.set(123);
    server()->ResetDailyCoins();
  }
  world.Tick(6);
  EXPECT_EQ(client()->stamina(), 123);
  EXPECT_EQ(client()->dailycoins(), 1000);
  EXPECT_EQ(copy->stamina(), 0) << "another player's owner state never arrives";
  EXPECT_FALSE(copy->isVIP());
}

TEST(LocalPlayerStart, TheCameraFollowsAStoredReceiptIsHandedInAndTheServerIsNamed) {
  CameraMMO2D* follow = nullptr;
  FakePopup mini;
  // The callback gives the client game what the local player's start works with: a camera, a
  // stored receipt and the chosen server name.
  PlayerWorld world([&](Game& client) {
    GameObject& cam = client.scene().CreateObject("Main Camera");
    cam.AddComponent<Camera>();
    follow = &cam.AddComponent<CameraMMO2D>();
    client.preferences().SetString("LastReceipt", "receipt-123");
    PlayerRegistry& reg = PlayerRegistry::of(client);
    reg.uiSoftPopupMini = &mini;
    reg.chosenServerName = "Europe";
  });
  ASSERT_NE(world.clientPlayer(), nullptr);
  EXPECT_EQ(follow->target.get(), &world.clientPlayer()->gameObject());
  EXPECT_EQ(PlayerRegistry::of(world.client()).cameraMMO2D.get(), follow);
  EXPECT_NE(world.clientPlayer()->cam.get(), nullptr);
  // The receipt has to cross the network, so the test waits for it. By then the client has blanked
  // its stored copy.
  ASSERT_TRUE(world.TickUntil([&] { return !world.serverPlayer()->receipts.empty(); }));
  EXPECT_EQ(world.serverPlayer()->receipts, (std::vector<std::string>{"receipt-123"}));
  EXPECT_EQ(world.client().preferences().GetString("LastReceipt"), "");
  ASSERT_EQ(mini.shown.size(), 1u);
  EXPECT_EQ(mini.shown[0].first, "Server Europe");
  EXPECT_EQ(mini.shown[0].second, Color::white());
}

}  // namespace
}  // namespace tessera
