/*
 * Drives a journey from one server to another with simulated taps and records what was on screen
 * along the way. Update is a small state machine on step_: settle in the world, tap until the
 * server list opens, press a row, then wait until the client is in the world at the chosen
 * address. It acts only while the client is in the world, no notice is open and the earlier input
 * has been played out, so BeginFrame has to keep feeding input_. Next moves to the following step
 * and restarts its clock, while Fail ends the run with a reason. Moment writes a JSON note beside
 * each screenshot it requests.
 */
#include "frontend/ServerListPlayTest.hpp"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/UIScale.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "frontend/FrontendApp.hpp"
#include "frontend/PlayInput.hpp"
#include "net/NetworkManagerMMO.hpp"
#include "net/UIServerList.hpp"
#include "player/HudCanvas.hpp"
#include "player/Player.hpp"
#include "ui/ClientApp.hpp"
#include "ui/ClientServices.hpp"
#include "ui/UIPopupNew.hpp"
#include "world/Npc.hpp"

namespace tessera {

namespace {

// Seconds one step may last, counted afresh after each Next.
constexpr double kStepLimit = 60.0;
// Seconds between two taps while the player is on the way to the Guide.
constexpr double kTapEvery = 1.5;
constexpr const char* kGuide = "Guide";

nlohmann::json RectOf(const GameObject* o, int pixelHeight) {
  const RectTransform* rt = o != nullptr ? o->GetComponent<RectTransform>() : nullptr;
  // A missing or hidden widget becomes a JSON null, so a reader of the note can tell it from a
  // widget of zero size.
  if (rt == nullptr || !o->activeInHierarchy()) return nullptr;
  const Rect r = rt->screenRect();
  // The y is flipped from a lower-left to an upper-left origin. In a window 1080 pixels high, a
  // widget at y 100 with height 200 is noted at y 780.
  return {{"x", r.x}, {"y", static_cast<float>(pixelHeight) - r.y - r.height}, {"w", r.width}, {"h", r.height}};
}

Npc* FindGuide(Scene& scene) {
  for (Npc* npc : scene.FindObjectsOfType<Npc>()) {
    if (npc->gameObject().name() == kGuide && npc->gameObject().activeInHierarchy()) return npc;
  }
  return nullptr;
}

}  // namespace

ServerListPlayTest::ServerListPlayTest(ClientApp& client, FrontendApp& app, std::filesystem::path artefacts,
                                       Transcript transcript)
    : client_(client), app_(app), artefacts_(std::move(artefacts)), transcript_(std::move(transcript)),
      input_(std::make_unique<PlayInput>(app)) {
  // The folder must exist before Moment opens its note files there.
  std::filesystem::create_directories(artefacts_);
}

ServerListPlayTest::~ServerListPlayTest() = default;

void ServerListPlayTest::BeginFrame() { input_->BeginFrame(); }

void ServerListPlayTest::Next(const std::string& said) {
  if (transcript_) transcript_(said);
  ++step_;
  stepTime_ = 0.0;
}

void ServerListPlayTest::Fail(const std::string& why) {
  // The moment is taken first, so the note describes the widgets as they were when the step gave
  // up.
  Moment("failed");
  failure_ = why;
  done_ = true;
}

bool ServerListPlayTest::CloseNotice() {
  for (UIPopupNew* notice : client_.game().scene().FindObjectsOfType<UIPopupNew>()) {
    GameObject* panel = notice->panel.get();
    if (panel == nullptr || !panel->activeInHierarchy()) continue;
    if (Button* ok = panel->GetComponentInChildren<Button>(); ok != nullptr && input_->idle()) {
      // The click is queued only when no other input is being played. The answer is true either
      // way, which keeps Update from tapping the world behind an open notice.
      input_->ClickWidget(ok->gameObject());
    }
    return true;
  }
  return false;
}

// On screen and clear of every window drawn over the world (the HUD's groups, the chat...),
// where a tap reaches the world.
bool ServerListPlayTest::Clickable(Vector2 world) const {
  const Vector2 at = app_.camera().WorldToScreen(world);
  const float w = static_cast<float>(app_.window().pixelWidth()), h = static_cast<float>(app_.window().pixelHeight());
  // The margin grows with the HUD scale. It keeps taps off the window's border and also widens
  // each window's rectangle below.
  const float margin = 16.0f * client_.services().hud().scale();
  if (at.x < margin || at.y < margin || at.x > w - margin || at.y > h - margin) return false;
  const UIScale& scale = UIScale::of(client_.game());
  for (const auto& o : client_.game().scene().objects()) {
    const RectTransform* rt = o->GetComponent<RectTransform>();
    if (rt == nullptr || !o->activeInHierarchy()) continue;
    const Transform* parent = o->transform().parent();
    // Only the outermost rectangle of a window is tested. Anything with a RectTransform further up
    // is left to that ancestor.
    if (parent != nullptr && parent->gameObject().GetComponentInParent<RectTransform>() != nullptr) continue;
    // Texts alone (a banner over the world) let a tap through; panels and buttons take it.
    if (o->GetComponentInChildren<Panel>() == nullptr && o->GetComponentInChildren<Button>() == nullptr) continue;
    const Rect r = scale.DrawnRect(*rt);
    // Screen points have y growing downward here, so the widget's upper edge is worked out before
    // the comparison.
    const float top = h - r.y - r.height;
    if (at.x >= r.x - margin && at.x <= r.x + r.width + margin && at.y >= top - margin && at.y <= top + r.height + margin) {
      return false;
    }
  }
  return true;
}

// A tap on the Guide once it stands near the middle of the screen (where a tap lands closest to
// what is drawn), else a tap toward it; once it is the target, a tap on the cell beside it
// brings the player within reach, where its window opens.
void ServerListPlayTest::TapGuide() {
  Player* me = client_.localPlayer();
  Npc* guide = FindGuide(client_.game().scene());
  if (me == nullptr || guide == nullptr) {
    // Said once only: sawNoGuide_ stays set, so later taps without a Guide are silent.
    if (transcript_ && !sawNoGuide_) transcript_("no Guide in sight yet");
    sawNoGuide_ = true;
    return;
  }
  const Vector2 from = me->position2D(), to = guide->position2D();
  if (me->target() == guide) {
    // The side the player comes from is chosen. With the Guide at (10, 5) and the player at (7, 5)
    // the tap goes to (9, 5), so the player need not walk round it.
    const Vector2 beside = to + (from.x >= to.x ? Vector2{1.0f, 0.0f} : Vector2{-1.0f, 0.0f});
    if (Clickable(beside)) input_->ClickWorld(beside);
    return;
  }
  // The body is drawn a little above the cell's centre; a person taps what they see.
  const Vector2 body = to + Vector2{0.0f, 0.2f};
  if (Clickable(body)) {
    if (transcript_ && taps_++ == 0) transcript_("tapping the Guide");
    return input_->ClickWorld(body);
  }
  // Points on the straight line are tried from the far end, nine tenths of the way down to one
  // tenth. For a Guide 10 units off, the first try is 9 units away. If none is free, nothing is
  // tapped until the next turn.
  for (float t = 0.9f; t > 0.05f; t -= 0.1f) {
    if (const Vector2 at = from + (to - from) * t; Clickable(at)) return input_->ClickWorld(at);
  }
}

void ServerListPlayTest::Moment(const std::string& name) {
  char prefix[8];
  // The running number keeps the artefacts in the order they were taken, as in "01_world.png" and
  // "01_world.json".
  std::snprintf(prefix, sizeof prefix, "%02d_", ++moments_);
  const std::filesystem::path shot = artefacts_ / (prefix + name + ".png");
  app_.RequestScreenshot(shot);
  const int h = app_.window().pixelHeight();
  HudCanvas& hud = client_.services().hud();
  UIServerList& list = client_.services().serverList();
  nlohmann::json note;
  note["moment"] = name;
  note["screenshot"] = shot.string();
  note["scale"] = hud.scale();
  note["miniMap"] = RectOf(hud.Root(HudCanvas::kMiniMapName), h);
  note["serverList"] = RectOf(list.panel.get(), h);
  note["address"] = client_.manager().networkAddress;
  note["port"] = client_.manager().port;
  nlohmann::json rows = nlohmann::json::array();
  if (list.content) {
    const auto& children = list.content->transform().children();
    // Rows and addresses are paired by index, so the loop stops at the shorter of the two lists.
    for (std::size_t i = 0; i < children.size() && i < list.labelIps().size(); ++i) {
      GameObject& row = children[i]->gameObject();
      const Text* text = row.GetComponent<Text>();
      const Button* button = row.GetComponent<Button>();
      rows.push_back({{"name", text != nullptr ? text->text : ""}, {"ip", list.labelIps()[i]},
                      {"enabled", button != nullptr && button->interactable}, {"rect", RectOf(&row, h)}});
    }
  }
  note["rows"] = rows;
  // Without a local player the note has no "player" entry at all, unlike a hidden widget, which is
  // written as null.
  if (Player* p = client_.localPlayer()) {
    const Vector2 at = app_.camera().WorldToScreen(p->position2D());
    note["player"] = {{"x", p->position2D().x}, {"y", p->position2D().y}, {"screenX", at.x}, {"screenY", at.y},
                      {"target", p->target() != nullptr ? p->target()->gameObject().name() : ""},
                      {"marker", p->indicator.get() != nullptr}};
  }
  if (Npc* guide = FindGuide(client_.game().scene())) note["guide"] = {{"x", guide->position2D().x}, {"y", guide->position2D().y}};
  std::ofstream(artefacts_ / (std::string(prefix) + name + ".json")) << note.dump(2);
  if (transcript_) transcript_("moment " + name + ": " + shot.string());
}

void ServerListPlayTest::Update(double seconds) {
  if (done_) return;
  Game::Scope scope(client_.game());
  stepTime_ += seconds;
  // The limit is tested before the early return below, so time spent loading, travelling or
  // closing notices counts too and a stalled journey still ends.
  if (stepTime_ > kStepLimit) return Fail("step " + std::to_string(step_) + " did not finish in time");
  UIServerList& list = client_.services().serverList();
  GameObject* window = list.panel.get();
  if (!client_.inWorld() || CloseNotice() || !input_->idle()) return;
  switch (step_) {
    case 0:
      if (stepTime_ < 1.0) return;  // the camera settles on the player
      Moment("world");
      Next("in the world on " + client_.manager().networkAddress + " with the minimap");
      return;
    case 1:
      // The window is checked before the tap timer, so no further tap goes out once the list is
      // open.
      if (window != nullptr && window->activeInHierarchy()) {
        Next("the Guide opened the server list");
        return;
      }
      // tapWait_ starts at zero, so the first tap is immediate. It runs down only in frames that
      // get this far.
      tapWait_ -= seconds;
      if (tapWait_ > 0.0) return;
      tapWait_ = kTapEvery;
      if (Player* p = client_.localPlayer(); p != nullptr && transcript_) {
        transcript_("at " + std::to_string(p->position2D().x) + "," + std::to_string(p->position2D().y) + " target '" +
                    (p->target() != nullptr ? p->target()->gameObject().name() : "") + "' marker " +
                    (p->indicator.get() != nullptr ? "yes" : "no"));
      }
      TapGuide();
      return;
    case 2: {
      if (stepTime_ < 0.5 || window == nullptr || !window->activeInHierarchy()) return;
      // Noted before the press, so the rows are recorded as they stood when the choice was made.
      Moment("serverlist");
      GameObject* other = nullptr;
      const auto& rows = list.content->transform().children();
      for (std::size_t i = 0; i < rows.size() && i < list.labelIps().size(); ++i) {
        const Button* b = rows[i]->gameObject().GetComponent<Button>();
        // The first row that can be pressed wins; its address is kept for the check in the last
        // step.
        if (b != nullptr && b->interactable && other == nullptr) {
          other = &rows[i]->gameObject();
          chosenIp_ = list.labelIps()[i];
        }
      }
      if (other == nullptr) return Fail("the server list offers no other server");
      input_->ClickWidget(*other);
      Next("pressed the server at " + chosenIp_);
      return;
    }
    case 3:
      // Three things must hold: the manager has the chosen address, the client is in the world
      // (tested above), and a second has passed since the press.
      if (client_.manager().networkAddress != chosenIp_ || stepTime_ < 1.0) return;
      Moment("travelled");
      Next("in the world again, on " + chosenIp_);
      done_ = true;
      return;
    default:
      return;
  }
}

}  // namespace tessera
