#include "frontend/WindowPlayTest.hpp"

#include "engine/CanvasGroup.hpp"
#include "engine/UIScale.hpp"

#include <SDL.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Button.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Physics2D.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Slider.hpp"
#include "frontend/FrontendApp.hpp"
#include "frontend/PlayInput.hpp"
#include "player/HudCanvas.hpp"
#include "player/Player.hpp"
#include "ui/ClientApp.hpp"
#include "ui/ClientServices.hpp"
#include "ui/DemoScript.hpp"
#include "ui/UIPopupNew.hpp"
#include "world/ItemDrop.hpp"

namespace tessera {

namespace {

GameObject* Find(GameObject* root, const std::string& path) {
  GameObject* at = root;
  std::size_t from = 0;
  while (at != nullptr && from <= path.size()) {
    const std::size_t slash = path.find('/', from);
    const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    GameObject* next = nullptr;
    for (Transform* c : at->transform().children()) {
      if (c->gameObject().name() == name) next = &c->gameObject();
    }
    at = next;
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return at;
}

nlohmann::json RectOf(const GameObject* o, int pixelHeight) {
  const RectTransform* rt = o != nullptr ? o->GetComponent<RectTransform>() : nullptr;
  if (rt == nullptr || !o->activeInHierarchy()) return nullptr;
  const Rect r = rt->screenRect();
  // As a screenshot reads it: from the upper-left corner.
  return {{"x", r.x}, {"y", static_cast<float>(pixelHeight) - r.y - r.height}, {"w", r.width}, {"h", r.height}};
}

}  // namespace

WindowPlayTest::WindowPlayTest(ClientApp& client, FrontendApp& app, std::filesystem::path artefacts, Transcript transcript,
                               bool full)
    : client_(client), app_(app), artefacts_(std::move(artefacts)), transcript_(std::move(transcript)),
      input_(std::make_unique<PlayInput>(app)) {
  std::filesystem::create_directories(artefacts_);
  DemoScript::Limits limits;
  limits.dieAfterLoot = full;
  limits.stopAfterDamage = !full;
  limits.walkCells = 3.0f;
  limits.legCells = 6.0f;  // on screen and clear of the interface
  limits.findMonster = full ? 120.0 : 60.0;
  limits.fight = full ? 90.0 : 30.0;  // the short check only waits for a first blow
  limits.attackEvery = 0.4;
  limits.die = 180.0;
  limits.respawn = 40.0;
  script_ = std::make_unique<DemoScript>(client_, transcript_, limits);
  DemoScript::Actions a;
  a.walk = [this](Player& p, Vector2 at) { ClickToward(p.position2D(), at); };
  // A monster out of sight (or under the interface) is walked toward until it can be clicked.
  a.target = [this](Player& p, Entity& e) {
    if (Clickable(e.position2D())) {
      // Where the monster stands when the finger comes down, not where it stood when asked.
      input_->ClickWorld([ref = Ref<Entity>(&e), last = e.position2D()]() mutable {
        if (const Entity* now = ref.get()) last = now->position2D();
        return last;
      });
    } else {
      ClickToward(p.position2D(), e.position2D());
    }
  };
  a.attack = [this](Player&) { Attack(); };
  a.respawn = [this](Player&) { input_->ClickWidget(*Find(client_.services().hud().Root("Respawn"), "RespawnButton")); };
  a.pickup = [this](Player&, ItemDrop& drop) {
    GameObject* button = Find(client_.services().hud().Root("Skills"), "PickUp");
    if (button == nullptr || !input_->ClickWidget(*button)) input_->ClickWorld(drop.dropPosition());
  };
  script_->setActions(std::move(a));
  script_->setMoment([this](const std::string& m) { Moment(m); });
}

WindowPlayTest::~WindowPlayTest() = default;

bool WindowPlayTest::Clickable(Vector2 world) const {
  const Vector2 at = app_.camera().WorldToScreen(world);
  const float w = static_cast<float>(app_.window().pixelWidth()), h = static_cast<float>(app_.window().pixelHeight());
  const float margin = 24.0f * client_.services().hud().scale();
  if (at.x < margin || at.y < margin || at.x > w - margin || at.y > h - margin) return false;
  // Every window on screen takes the tap, the HUD's and the shell's (status strip, menus) alike.
  const UIScale& scale = UIScale::of(client_.game());
  for (const auto& object : client_.game().scene().objects()) {
    const GameObject& o = *object;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (rt == nullptr || !o.activeInHierarchy() || o.destroyRequested()) continue;
    const Transform* parent = o.transform().parent();
    if (parent != nullptr && parent->gameObject().GetComponentInParent<RectTransform>() != nullptr) continue;
    if (const auto* group = o.GetComponent<CanvasGroup>(); group != nullptr && !group->blocksPointer) continue;
    const Rect r = scale.DrawnRect(*rt);
    const float top = h - r.y - r.height;
    if (at.x >= r.x - margin && at.x <= r.x + r.width + margin && at.y >= top - margin && at.y <= top + r.height + margin) {
      return false;
    }
  }
  return true;
}

// No one stands there: a tap on a character or an NPC targets, inspects or talks instead of
// walking.
bool WindowPlayTest::OpenGround(Vector2 world) const {
  for (Collider2D* collider : Physics2D::of(client_.game()).OverlapPointAll(world)) {
    const Entity* e = collider->gameObject().GetComponent<Entity>();
    if (e != nullptr && e->health() > 0) return false;
  }
  return true;
}

// The farthest point on the way that can be clicked, as a person taps toward where they go.
void WindowPlayTest::ClickToward(Vector2 from, Vector2 to) {
  for (float t = 1.0f; t > 0.05f; t -= 0.1f) {
    const Vector2 at = from + (to - from) * t;
    if (Clickable(at) && OpenGround(at)) return input_->ClickWorld(at);
  }
}

// The spell button while the spell can be cast, else the attack button, now and then key 1.
void WindowPlayTest::Attack() {
  // One tap at a time, as a hand does: on a slow machine taps queued faster than the frames come
  // would land late, after the camera and the monster have moved.
  if (!input_->idle()) return;
  GameObject* skills = client_.services().hud().Root("Skills");
  GameObject* spell = Find(skills, "Spell");
  const Button* spellButton = spell != nullptr ? spell->GetComponent<Button>() : nullptr;
  if (spellButton != nullptr && spellButton->interactable && input_->ClickWidget(*spell)) return;
  if (++attacks_ % 3 == 0) return input_->PressKey(SDLK_1);
  if (GameObject* attack = Find(skills, "Attack")) input_->ClickWidget(*attack);
}

void WindowPlayTest::Moment(const std::string& name) {
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%02d_", ++moments_);
  const std::filesystem::path shot = artefacts_ / (prefix + name + ".png");
  app_.RequestScreenshot(shot);
  const int h = app_.window().pixelHeight();
  HudCanvas& hud = client_.services().hud();
  nlohmann::json note;
  note["moment"] = name;
  note["screenshot"] = shot.string();
  note["scale"] = hud.scale();
  note["ownHealth"] = RectOf(Find(hud.Root("Bars"), "Health"), h);
  note["targetHealth"] = RectOf(Find(hud.Root("Target"), "Health"), h);
  note["respawnPanel"] = RectOf(hud.Root("Respawn"), h);
  if (const GameObject* bar = Find(hud.Root("Target"), "Health"); bar != nullptr && bar->activeInHierarchy()) {
    note["targetFill"] = bar->GetComponent<Slider>()->normalizedValue();
  }
  if (Player* p = client_.localPlayer()) {
    note["player"] = {{"x", p->position2D().x}, {"y", p->position2D().y}, {"health", p->health()},
                      {"village", p->inVillageArea()}};
    if (Entity* t = p->target(); t != nullptr && t != p) {
      const Vector2 at = app_.camera().WorldToScreen(t->position2D());
      note["target"] = {{"name", t->gameObject().name()}, {"x", at.x}, {"y", at.y}, {"health", t->health()},
                        {"healthMax", t->healthMax()}};
      note["pixelsPerUnit"] = app_.camera().pixelsPerUnit();
    }
  }
  std::ofstream(artefacts_ / (prefix + name + ".json")) << note.dump(2) << "\n";
  if (transcript_) transcript_("moment " + name + ": " + shot.string());
}

void WindowPlayTest::BeginFrame() { input_->BeginFrame(); }

// A notice that opens over the world is read and closed, as a person does before playing.
bool WindowPlayTest::CloseNotice() {
  for (UIPopupNew* notice : client_.game().scene().FindObjectsOfType<UIPopupNew>()) {
    GameObject* panel = notice->panel.get();
    if (panel == nullptr || !panel->activeInHierarchy()) continue;
    Button* ok = panel->GetComponentInChildren<Button>();
    if (ok == nullptr) continue;
    if (input_->idle()) {
      if (transcript_) transcript_("closing the notice over the world");
      input_->ClickWidget(ok->gameObject());
    }
    return true;
  }
  return false;
}

void WindowPlayTest::Update(FrameContext& frame) {
  Game::Scope scope(client_.game());
  if (CloseNotice()) return;
  script_->Update(frame.deltaSeconds);
}

bool WindowPlayTest::finished() const { return script_->finished(); }
bool WindowPlayTest::succeeded() const { return script_->succeeded(); }
std::string WindowPlayTest::failure() const { return script_->failure(); }

}  // namespace tessera
