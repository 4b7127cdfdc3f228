// The interface of a player in the world, laid out on the window sizes the game supports: no
// two of its controls cover one another and none leaves the window.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/Button.hpp"
#include "engine/Camera.hpp"
#include "engine/Canvas.hpp"
#include "engine/GameObject.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/UIScale.hpp"
#include "integration/LoopbackWorld.hpp"
#include "player/HudCanvas.hpp"
#include "ui/ClientApp.hpp"
#include "ui/ClientServices.hpp"
#include "ui/UIAnchor.hpp"

namespace tessera::test {
namespace {

// `object` is borrowed from the scene and serves the ancestor test; `path` is there for failure
// messages and for finding the target frame.
struct Control {
  const GameObject* object;
  std::string path;
  Rect rect;
};

// Walks up from the object and puts each parent's name in front, giving for example "HUD/Target".
std::string PathOf(const GameObject& o) {
  std::string path = o.name();
  for (const Transform* t = o.transform().parent(); t != nullptr; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

// The walk starts at b's parent, so an object is not its own ancestor.
bool IsAncestor(const GameObject& a, const GameObject& b) {
  for (const Transform* t = b.transform().parent(); t != nullptr; t = t->parent()) {
    if (&t->gameObject() == &a) return true;
  }
  return false;
}

// Parents without a RectTransform don't count, so a panel under a plain grouping object is still
// top level.
bool TopLevel(const GameObject& o) {
  for (const Transform* t = o.transform().parent(); t != nullptr; t = t->parent()) {
    if (t->gameObject().GetComponent<RectTransform>() != nullptr) return false;
  }
  return true;
}

// What a person sees and taps: every button, and every panel standing on its own (the bars, the
// target frame, the minimap, the mini chat). Menus, popups and notices are drawn over the rest
// on purpose and are left out.
std::vector<Control> Controls(Game& game) {
  std::vector<Control> out;
  const UIScale& scale = UIScale::of(game);
  for (const auto& object : game.scene().objects()) {
    const GameObject& o = *object;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    // Inactive objects, those already marked for destruction and those on a canvas order above 0
    // are left out; the last group is what is drawn over the rest.
    if (rt == nullptr || !o.activeInHierarchy() || o.destroyRequested() || Canvas::OrderOf(o) > 0) continue;
    const bool button = o.GetComponent<Button>() != nullptr;
    const bool panel = TopLevel(o) && o.GetComponent<Panel>() != nullptr;
    if (!button && !panel) continue;
    // Measures the rectangle as drawn, in the same units as the window size the test compares it
    // with.
    const Rect r = scale.DrawnRect(*rt);
    if (r.width <= 0.0f || r.height <= 0.0f) continue;
    out.push_back({&o, PathOf(o), r});
  }
  return out;
}

std::string Describe(const Control& c) {
  std::ostringstream s;
  s << c.path << " [" << c.rect.x << ", " << c.rect.y << ", " << c.rect.width << " x " << c.rect.height << "]";
  return s.str();
}

bool Overlap(const Rect& a, const Rect& b) {
  // Rectangles must share more than half a unit on both axes to count. With a at x 0 and 100 wide,
  // b at x 99.5 gives 100 < 100 and passes, while b at x 99 gives 99.5 < 100 and overlaps if the
  // heights do too.
  constexpr float kTouch = 0.5f;  // shared edges are fine
  return a.x + kTouch < b.x + b.width && b.x + kTouch < a.x + a.width && a.y + kTouch < b.y + b.height &&
         b.y + kTouch < a.y + a.height;
}

class HudLayoutTest : public ::testing::Test {
 protected:
  HudLayoutTest() {
    ClientOptions o;
    o.port = world_.port;
    o.account = "tester";
    o.makeTransport = [] { return std::make_unique<MemoryClientTransport>(); };
    client_ = std::make_unique<ClientApp>(o);
  }

  // The server ticks first, so what it sends can reach the client within the same round.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world_.Tick();
      client_->Tick(0.05);
    }
  }

  // The camera and the UI scale each keep their own window size, so both must change together or
  // the layout would be computed for two different windows.
  void Resize(float width, float height) {
    Game::Scope scope(client_->game());
    client_->camera().pixelWidth = width;
    client_->camera().pixelHeight = height;
    UIScale::of(client_->game()).screen = {width, height};
  }

  // The controls that only show at times are shown all at once: the worst case of the layout.
  void ShowEverything() {
    Game::Scope scope(client_->game());
    HudCanvas& hud = client_->services().hud();
    for (const char* root : {"Pvp", "Buffs"}) {
      if (GameObject* o = hud.Root(root)) o->SetActive(true);
    }
    // The market's service buttons, there beside an NPC that serves.
    for (const auto& o : client_->game().scene().objects()) {
      if (o->name() != "MarketServices") continue;
      o->SetActive(true);
      // Every child is switched on except OpenPlace, which is explicitly switched off.
      for (Transform* c : o->transform().children()) c->gameObject().SetActive(c->gameObject().name() != "OpenPlace");
      // The anchor is applied by hand because the controls are measured right after this helper,
      // with no frame in between to place them.
      if (auto* anchor = o->GetComponent<UIAnchor>()) anchor->Apply();
    }
    for (const char* shown : {"Buffs/Buff0", "Buffs/Buff7", "Skills/PickUp", "Skills/SpellExtra"}) {
      const std::string path(shown);
      // Splits the path at the slash: "Buffs/Buff7" looks up the root "Buffs" and then activates
      // its child "Buff7".
      GameObject* root = hud.Root(path.substr(0, path.find('/')));
      // A failed ASSERT here returns from this helper only; the calling test records the failure
      // and carries on.
      ASSERT_NE(root, nullptr) << shown;
      for (Transform* c : root->transform().children()) {
        if (c->gameObject().name() == path.substr(path.find('/') + 1)) c->gameObject().SetActive(true);
      }
    }
  }

  LoopbackWorld world_;
  std::unique_ptr<ClientApp> client_;
};

TEST_F(HudLayoutTest, NoTwoControlsMeetAndNoneLeavesTheWindowAtAnySupportedSize) {
  ASSERT_TRUE(client_->Connect());
  // Stepping one frame at a time stops as soon as the player is in, with a limit of 400 frames or
  // 20 s of client time.
  for (int i = 0; i < 400 && !client_->inWorld(); ++i) Frames(1);
  ASSERT_TRUE(client_->inWorld()) << client_->lastError();
  {
    // A target, so that its frame shows too.
    Game::Scope scope(world_.server);
    Player* hero = nullptr;
    Monster* slime = nullptr;
    for (Player* p : world_.server.scene().FindObjectsOfType<Player>()) hero = p;
    for (Monster* m : world_.server.scene().FindObjectsOfType<Monster>()) slime = m;
    ASSERT_TRUE(hero != nullptr && slime != nullptr);
    // The target is set on the server's player, so the client's frame appears only after the
    // Frames() call below has carried the change over.
    hero->setTarget(slime);
  }
  struct Size {
    float width, height;
  };
  for (const Size size : {Size{720, 480}, Size{960, 540}, Size{720, 1280}, Size{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height)));
    Resize(size.width, size.height);
    // Frames run before ShowEverything(), not after it, so that no later update can hide the
    // forced controls again before they are measured.
    Frames(4);
    ShowEverything();
    Game::Scope scope(client_->game());
    const std::vector<Control> controls = Controls(client_->game());
    ASSERT_GT(controls.size(), 10u);
    bool targetShown = false;
    for (const Control& c : controls) targetShown = targetShown || c.path == "HUD/Target";
    EXPECT_TRUE(targetShown);
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const Rect& r = controls[i].rect;
      // Half a unit of slack absorbs rounding: at a width of 720 a right edge at 720.5 passes and
      // one at 721 fails.
      EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= size.width + 0.5f && r.y + r.height <= size.height + 0.5f)
          << Describe(controls[i]) << " leaves the window";
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const Control &a = controls[i], &b = controls[j];
        // A button inside its own panel covers it by design, so pairs where one contains the other
        // are skipped.
        if (IsAncestor(*a.object, *b.object) || IsAncestor(*b.object, *a.object)) continue;
        EXPECT_FALSE(Overlap(a.rect, b.rect)) << Describe(a) << " meets " << Describe(b);
      }
    }
  }
}

}  // namespace
}  // namespace tessera::test
