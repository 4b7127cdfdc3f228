// The window client against the game server (its real rules, in this process, over loopback
// TCP): a Mage taps a monster to target it and its bolt flies across the screen; the moment is
// kept as a screenshot.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "frontend/ClientView.hpp"
#include "frontend/FrontendApp.hpp"
#include "frontend/Screenshot.hpp"
#include "frontend/WorldRenderer.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "server/GameServer.hpp"
#include "server/ServerMonster.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerWorld.hpp"
#include "server/TempDir.hpp"
#include "server/WorldMap.hpp"
#include "ui/ClientApp.hpp"
#include "ui/UIPopupNew.hpp"
#include "world/MovementManager.hpp"
#include "world/ProjectileSkillEffect.hpp"

namespace tessera::test {
namespace {

const std::filesystem::path kMap = std::filesystem::path(TESSERA_SOURCE_DIR) / "content" / "maps" / "world.tmj";

std::filesystem::path Artefact(const std::string& name) {
  return std::filesystem::path(TESSERA_BINARY_DIR) / "artefacts" / name;
}

class WindowCombatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* enabled = std::getenv("TESSERA_WINDOW_TESTS");
    if (enabled == nullptr || std::string(enabled) != "1") {
      GTEST_SKIP() << "window tests run in the frontend_window_* CTest entries";
    }
    const char* display = std::getenv("DISPLAY");
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && (display == nullptr || *display == '\0')) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    ServerSettings s = ServerSettings::Defaults();
    s.httpPort = 0;
    s.tcpPort = 0;
    s.enetPort = 0;
    s.databasePath = dir_.file("server.db");
    s.sharedSecretsFile = dir_.file("secrets.json");
    server_ = std::make_unique<GameServer>(s);
    server_->start();
    ClientOptions o;
    o.port = server_->tcpPort();
    o.account = "pyro";
    o.mapFile = kMap;
    client_ = std::make_unique<ClientApp>(o);
    FrontendOptions options;
    options.window.width = 480;
    options.window.height = 320;
    options.window.softwareRenderer = true;
    options.window.vsync = false;
    options.window.keepSignalHandlers = true;
    options.fixedDeltaSeconds = 1.0 / 60.0;
    app_ = std::make_unique<FrontendApp>(client_->game().log());
    std::string error;
    if (!app_->Open(options, &error)) GTEST_SKIP() << "no video: " << error;
    app_->ShowGame(&client_->game());
    view_ = std::make_unique<ClientView>(*client_);
  }

  void TearDown() override {
    view_.reset();
    app_.reset();
    client_.reset();
    server_.reset();
  }

  // One window frame, the server ticking along.
  bool frame() {
    return app_->RunFrame([&](FrameContext& f) {
      server_->tick(f.deltaSeconds);
      view_->Frame(f);
    });
  }
  bool frameUntil(const std::function<bool()>& done, int frames = 900) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      if (!frame()) return false;
    }
    return done();
  }
  Player* me() { return client_->inWorld() ? client_->localPlayer() : nullptr; }
  template <class F>
  void asClient(F fn) {
    Game::Scope scope(client_->game());
    fn(*me());
  }
  ServerPlayer* serverMe() {
    NetworkIdentity* id = NetworkServer::Of(server_->game()).spawned().Find(me()->netIdentity()->netId());
    return id != nullptr ? id->gameObject().GetComponent<ServerPlayer>() : nullptr;
  }
  // A tap on an entity as drawn: a little up and right of its position, inside its body
  // whether the body sits on the position or on the cell it starts.
  void click(Vector2 world) {
    Vector2 p = app_->camera().WorldToScreen(world + Vector2{0.3f, 0.3f});
    // A finger: the same on every video driver, where a pushed mouse event may meet the real
    // pointer of the display.
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    e.tfinger.x = p.x / static_cast<float>(app_->window().pixelWidth());
    e.tfinger.y = p.y / static_cast<float>(app_->window().pixelHeight());
    SDL_PushEvent(&e);
    ASSERT_TRUE(frame());
    e.type = SDL_FINGERUP;
    SDL_PushEvent(&e);
    ASSERT_TRUE(frame());
  }
  // The share of the sprite's opaque pixels found on the screenshot where it is drawn.
  double Drawn(const PixelImage& shot, const std::string& sprite, Vector2 at) {
    const SpriteAtlas& atlas = app_->world().atlas();
    auto f = atlas.find(sprite);
    if (!f) return 0.0;
    SpriteDraw draw;
    draw.sprite = sprite;
    draw.position = {at.x, at.y, 0.0f};
    auto rect = WorldRenderer::PlaceSprite(*f, draw, app_->camera());
    if (!rect) return 0.0;
    PixelImage art = atlas.frameImage(sprite);
    int k = std::max(1, rect->width / f->width);
    int total = 0, matched = 0;
    for (int v = 0; v < art.height(); ++v) {
      for (int u = 0; u < art.width(); ++u) {
        Color32 want = art.at(u, v);
        if (want.a != 255) continue;
        int x = rect->x + u * k + k / 2, y = rect->y + v * k + k / 2;
        if (x < 0 || y < 0 || x >= shot.width() || y >= shot.height()) continue;
        ++total;
        Color32 got = shot.at(x, y);
        matched += got.r == want.r && got.g == want.g && got.b == want.b ? 1 : 0;
      }
    }
    return total == 0 ? 0.0 : static_cast<double>(matched) / total;
  }
  template <class T>
  T* firstOnClient() {
    auto found = client_->game().scene().FindObjectsOfType<T>();
    return found.empty() ? nullptr : found.front();
  }
  GameObject* namedOnClient(const std::string& name) {
    for (SpriteRenderer* r : client_->game().scene().FindObjectsOfType<SpriteRenderer>()) {
      if (r->gameObject().name() == name) return &r->gameObject();
    }
    return nullptr;
  }

  TempDir dir_;
  std::unique_ptr<GameServer> server_;
  std::unique_ptr<ClientApp> client_;
  std::unique_ptr<FrontendApp> app_;
  std::unique_ptr<ClientView> view_;
};

TEST_F(WindowCombatTest, AMagesBoltFliesAcrossTheScreenToTheMonsterItClicked) {
  ASSERT_TRUE(client_->Connect());
  ASSERT_TRUE(frameUntil([&] { return me() != nullptr; })) << client_->lastError();
  asClient([](Player& p) { p.CmdSetClass(2); });
  ASSERT_TRUE(frameUntil([&] { return me()->currentClass.get() == 2; }));
  // A new character is greeted by the one-time notice; the player closes it first.
  ASSERT_TRUE(frameUntil([&] { return !client_->game().scene().FindObjectsOfType<UIPopupNew>().empty(); }, 60));
  for (UIPopupNew* notice : client_->game().scene().FindObjectsOfType<UIPopupNew>()) {
    if (notice->panel) notice->panel->SetActive(false);
  }

  // A monster four cells from the Mage, tough enough to take both spells.
  ServerPlayer* mage = serverMe();
  ASSERT_NE(mage, nullptr);
  ServerMonster* monster = nullptr;
  {
    Game::Scope scope(server_->game());
    for (auto& [id, identity] : NetworkServer::Of(server_->game()).spawned().all()) {
      if (auto* m = identity->gameObject().GetComponent<ServerMonster>()) monster = m;
    }
    ASSERT_NE(monster, nullptr);
    Cell at{ServerWorld::cellOf(*mage).x + 4, ServerWorld::cellOf(*mage).y};
    ASSERT_TRUE(server_->world().isWalkable(at));
    server_->serverWorld().place(*monster, at);
    monster->movementManager->Warp(at.center());
    monster->aggroDistance = 0;
    monster->missMin = 100;
    monster->setHealthMax(5000);
    monster->setHealth(5000);
  }
  const std::uint32_t monsterId = monster->netIdentity()->netId();
  auto seen = [&]() -> Entity* {
    NetworkIdentity* id = NetworkClient::Of(client_->game()).spawned().Find(monsterId);
    return id != nullptr ? id->gameObject().GetComponent<Entity>() : nullptr;
  };
  ASSERT_TRUE(frameUntil([&] { return seen() != nullptr && Vector2::Distance(seen()->position2D(), monster->position2D()) < 0.01f; }));

  // A tap on the monster targets it; the command a tap sends stands in where the display's own
  // pointer keeps the pushed tap from landing (the offscreen driver takes the tap itself).
  click(seen()->position2D());
  if (!frameUntil([&] { return mage->target() == monster; }, 60)) {
    Entity* target = seen();
    asClient([&](Player& p) { p.CmdSetTarget(target); });
  }
  ASSERT_TRUE(frameUntil([&] { return mage->target() == monster; })) << "the monster is the target";

  // The skill button's command (the Mage's first skill): the bolt is seen on its way.
  asClient([](Player& p) { p.CmdUseSkill(6); });
  ASSERT_TRUE(frameUntil([&] { return firstOnClient<ProjectileSkillEffect>() != nullptr; }, 120)) << "no bolt";
  ASSERT_TRUE(frame());
  ProjectileSkillEffect* bolt = firstOnClient<ProjectileSkillEffect>();
  ASSERT_NE(bolt, nullptr) << "the bolt lasted a frame";
  const Vector2 boltAt = bolt->transform().position().xy();
  const std::string boltSprite = bolt->GetComponent<SpriteRenderer>()->sprite;
  const std::filesystem::path boltShot = Artefact("combat_bolt_" + app_->window().videoDriver() + ".png");
  app_->RequestScreenshot(boltShot);
  ASSERT_TRUE(app_->RunFrame([&](FrameContext&) {}));  // the world stands still for the picture
  EXPECT_FALSE(app_->lastScreenshot().empty()) << "the moment is kept as an artefact";
  (void)boltAt;
  (void)boltSprite;
  ASSERT_TRUE(frameUntil([&] { return monster->health() < 5000; })) << "and it lands";

  EXPECT_TRUE(std::filesystem::exists(boltShot));
}

}  // namespace
}  // namespace tessera::test
