/*
 * Turns a text script into queued commands and plays them against the running client, ending at
 * most one per frame. Load reads the file and hands its text to LoadText, which checks the verb
 * and argument count of a step before queueing it. Step gives the front command to Run once per
 * call and drops it when Run answers true, clearing the state that waits, frame counts and clicks
 * keep between calls. Run finds widgets by path and acts through SDL events, requests to the app
 * or the Say callback. Once finished_ is set, by a failure, a quit or an empty queue, Step does
 * nothing more.
 */
#include "frontend/ScriptedInput.hpp"

#include <SDL.h>

#include <fstream>
#include <sstream>

#include "engine/CanvasGroup.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "engine/Toggle.hpp"
#include "engine/UIScale.hpp"
#include "frontend/FrontendApp.hpp"
#include "player/Player.hpp"
#include "ui/ClientApp.hpp"

namespace tessera {

namespace {

constexpr std::size_t kMaxScriptBytes = 256 * 1024;

// The number is the fewest arguments a verb accepts. Extra ones pass, which is how the optional
// seconds of the wait steps get through.
const std::vector<std::pair<std::string, std::size_t>> kVerbs = {
    {"wait-world", 0}, {"wait-offline", 0}, {"frames", 1},      {"key", 1},         {"click", 1},
    {"expect-shown", 2}, {"print-toggle", 1}, {"print-rect", 1}, {"screenshot", 1}, {"quit", 0},
    {"wait-shown", 1},   {"print-text", 1},   {"type", 1},       {"print-player", 0}};

// What a person sees: active, and no canvas group on the way up made it transparent.
bool Shown(const GameObject& o) {
  if (!o.activeInHierarchy()) return false;
  // The walk starts at the object itself. A disabled group is ignored, and a faint one, say alpha
  // 0.1, still counts as shown.
  for (const Transform* t = &o.transform(); t != nullptr; t = t->parent()) {
    if (const auto* g = t->gameObject().GetComponent<CanvasGroup>(); g != nullptr && g->enabled() && g->alpha <= 0.0f) {
      return false;
    }
  }
  return true;
}

GameObject* Child(GameObject& parent, const std::string& name) {
  for (Transform* t : parent.transform().children()) {
    GameObject& o = t->gameObject();
    // An object waiting to be destroyed is passed over, so a live sibling with the same name can
    // be found instead.
    if (o.name() == name && !o.destroyRequested()) return &o;
  }
  return nullptr;
}

}  // namespace

bool ScriptedInput::Load(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + file.string();
    return false;
  }
  // One byte more than the limit is asked for: a file of exactly 262144 bytes passes, and a longer
  // one gives itself away by filling the buffer.
  std::string text(kMaxScriptBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxScriptBytes) {
    if (error) *error = "script too large";
    return false;
  }
  return LoadText(text, error);
}

bool ScriptedInput::LoadText(const std::string& text, std::string* error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Command c;
    c.line = line;
    words >> c.verb;
    for (std::string w; words >> w;) c.args.push_back(w);
    bool known = false;
    for (const auto& [verb, minArgs] : kVerbs) known = known || (verb == c.verb && c.args.size() >= minArgs);
    if (!known) {
      if (error) *error = "line " + std::to_string(number) + ": unknown step or missing argument: " + line;
      return false;
    }
    // Steps are queued as they are read, so those before a bad line are still in commands_ when
    // loading fails.
    commands_.push_back(std::move(c));
  }
  return true;
}

GameObject* ScriptedInput::Find(Scene& scene, const std::string& path) {
  std::vector<std::string> names;
  std::istringstream parts(path);
  for (std::string n; std::getline(parts, n, '/');) names.push_back(n);
  if (names.empty()) return nullptr;
  for (const auto& o : scene.objects()) {
    if (o->name() != names[0] || o->destroyRequested() || o->transform().parent() != nullptr) continue;
    GameObject* at = o.get();
    // If the rest of the path is missing under this top-level object, the outer loop goes on to
    // the next one of the same name. Below the top level there is no such second try: Child
    // settles for the first match.
    for (std::size_t i = 1; at != nullptr && i < names.size(); ++i) at = Child(*at, names[i]);
    if (at != nullptr) return at;
  }
  return nullptr;
}

void ScriptedInput::Fail(const std::string& why, FrontendApp& app, const Say& say) {
  say("script failed: " + why);
  // finished_ is what stops the script. A timed-out wait answers false and stays at the front of
  // the queue, but Step no longer runs it.
  failed_ = finished_ = true;
  app.RequestQuit();
}

void ScriptedInput::PushClick(FrontendApp& app, float x, float y) {
  SDL_Event e{};
  e.common.timestamp = SDL_GetTicks();
  const Uint32 window = SDL_GetWindowID(app.window().sdlWindow());
  const int px = static_cast<int>(x), py = static_cast<int>(y);
  // Phase 0 moves the pointer, phase 1 presses and phase 2 releases. Run advances the phase after
  // each call, so the three events fall in three frames.
  if (clickPhase_ == 0) {
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window;
    e.motion.x = px;
    e.motion.y = py;
  } else {
    e.type = clickPhase_ == 1 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = clickPhase_ == 1 ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = px;
    e.button.y = py;
  }
  SDL_PushEvent(&e);
}

void ScriptedInput::PushKey(const std::string& name) {
  const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
  // Both events are pushed in one call, so a key step is over in the frame it starts.
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.common.timestamp = SDL_GetTicks();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
  }
}

void ScriptedInput::PushText(const std::string& text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.common.timestamp = SDL_GetTicks();
  // The event holds a fixed array, so longer text is cut to fit with its terminating zero. The
  // limit counts bytes, not characters.
  SDL_strlcpy(e.text.text, text.c_str(), sizeof(e.text.text));
  SDL_PushEvent(&e);
}

void ScriptedInput::Step(FrontendApp& app, ClientApp& client, double deltaSeconds, const Say& say) {
  if (finished_) return;
  if (commands_.empty()) {
    finished_ = true;
    return;
  }
  // Time is added before Run, so a wait already sees the current frame in waited_.
  waited_ += deltaSeconds;
  if (Run(commands_.front(), app, client, say)) {
    commands_.pop_front();
    waited_ = 0.0;
    // -1 means that no count has started. These resets matter to the next step: a second click
    // would otherwise begin at phase 3 and push only a release.
    framesLeft_ = -1;
    clickPhase_ = 0;
    announced_ = false;
    ++done_;
  }
}

// True when the step is over; a step that waits answers false until it is.
bool ScriptedInput::Run(const Command& c, FrontendApp& app, ClientApp& client, const Say& say) {
  Game& game = client.game();
  Game::Scope scope(game);
  if (!announced_) {
    say("step " + std::to_string(done_ + 1) + ": " + c.line);
    announced_ = true;
  }
  const double limit = c.args.empty() ? 30.0 : std::atof(c.args[0].c_str());
  if (c.verb == "wait-world" || c.verb == "wait-offline") {
    const bool want = c.verb == "wait-world";
    if (client.inWorld() == want) return true;
    // Zero, a negative number or text that is no number all fall back to 30 seconds, since atof
    // gives 0 for what it cannot read.
    if (waited_ > (limit > 0.0 ? limit : 30.0)) Fail(c.line + ": timed out; " + client.lastError(), app, say);
    return false;
  }
  if (c.verb == "frames") {
    // The count is set on the first call only. With "frames 2" the calls see 2, 1 and 0 and the
    // third ends the step, two frames after it began; "frames 0" ends at once.
    if (framesLeft_ < 0) framesLeft_ = std::max<std::int64_t>(0, std::atoll(c.args[0].c_str()));
    return framesLeft_-- <= 0;
  }
  if (c.verb == "key") {
    PushKey(c.args[0]);
    return true;
  }
  if (c.verb == "type") {
    // The rest of the line, as one person's typing of it.
    PushText(c.line.substr(c.line.find(c.args[0])));
    return true;
  }
  if (c.verb == "print-player") {
    const Player* me = client.localPlayer();
    say(me == nullptr ? std::string("player none") : "player " + me->nameShow.get() + " level " + std::to_string(me->level()));
    return true;
  }
  if (c.verb == "quit") {
    finished_ = true;
    app.RequestQuit();
    return true;
  }
  if (c.verb == "screenshot") {
    app.RequestScreenshot(c.args[0]);
    return true;
  }
  if (c.verb == "wait-shown") {
    // The path is looked up anew each frame, and an object that does not exist yet is simply not
    // shown yet. That is why this step comes before the lookup below, where a missing object is a
    // failure.
    const GameObject* o = Find(game.scene(), c.args[0]);
    if (o != nullptr && Shown(*o)) return true;
    const double wait = c.args.size() > 1 ? std::atof(c.args[1].c_str()) : 30.0;
    if (waited_ > (wait > 0.0 ? wait : 30.0)) Fail(c.line + ": not shown in time", app, say);
    return false;
  }
  GameObject* target = Find(game.scene(), c.args[0]);
  if (target == nullptr) {
    Fail(c.line + ": no object " + c.args[0], app, say);
    return true;
  }
  if (c.verb == "expect-shown") {
    const bool want = c.args[1] == "yes";
    // Any word but "yes" means no. The message names the state found, which is the opposite of the
    // one wanted.
    if (Shown(*target) != want) Fail(c.line + ": it is " + (want ? "hidden" : "shown"), app, say);
    return true;
  }
  if (c.verb == "print-text") {
    const Text* t = target->GetComponentInChildren<Text>(true);
    say("text " + c.args[0] + " " + (t == nullptr ? "none" : t->text));
    return true;
  }
  if (c.verb == "print-toggle") {
    const Toggle* t = target->GetComponentInChildren<Toggle>(true);
    say("toggle " + c.args[0] + " " + (t == nullptr ? "none" : t->isOn() ? "on" : "off"));
    return true;
  }
  const auto* rt = target->GetComponent<RectTransform>();
  if (rt == nullptr) {
    Fail(c.line + ": " + c.args[0] + " is not an interface object", app, say);
    return true;
  }
  // Widget pixels (lower-left origin) to window points (upper-left origin).
  const Rect r = UIScale::of(game).DrawnRect(*rt);
  // A density that is not positive counts as 1, which keeps the divisions below valid.
  const float density = app.window().pixelDensity() > 0.0f ? app.window().pixelDensity() : 1.0f;
  const float h = static_cast<float>(app.window().pixelHeight());
  if (c.verb == "print-rect") {
    // The upper edge is yMax in widget pixels, so it gives the y to print. In a window 1440 pixels
    // high at density 2, a widget with yMax 500 prints y (1440 - 500) / 2 = 470.
    say("rect " + c.args[0] + " " + std::to_string(static_cast<int>(r.x / density)) + " " +
        std::to_string(static_cast<int>((h - r.yMax()) / density)) + " " + std::to_string(static_cast<int>(r.width / density)) +
        " " + std::to_string(static_cast<int>(r.height / density)));
    return true;
  }
  // click: move there, press, release, one frame each, so ImGui sees a hover before the press.
  if (!target->activeInHierarchy()) {
    Fail(c.line + ": " + c.args[0] + " is not shown", app, say);
    return true;
  }
  // The point is fixed in the first phase, so press and release land where the pointer moved even
  // if the widget shifts meanwhile. The widget itself is still looked up in each phase, and the
  // step fails if it is gone or inactive.
  if (clickPhase_ == 0) {
    clickX_ = r.center().x / density;
    clickY_ = (h - r.center().y) / density;
  }
  PushClick(app, clickX_, clickY_);
  // The phase becomes 1, 2 and then 3, so the third call, which pushed the release, ends the step.
  return ++clickPhase_ > 2;
}

}  // namespace tessera
