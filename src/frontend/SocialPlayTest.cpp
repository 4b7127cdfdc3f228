/*
 * Drives the client's social windows through a fixed script, one step per value of `step_`, while
 * the game runs its normal frames. BeginFrame passes the frame to the PlayInput; Update then looks
 * at the windows and either waits, or clicks and types through that same PlayInput and moves on
 * with Next. No step runs until the player is in the world, no notice is showing and the input is
 * idle. Moment saves a numbered screenshot and a JSON note along the way, and Fail ends the run
 * with a reason.
 */
#include "frontend/SocialPlayTest.hpp"

#include <SDL.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/InputField.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "frontend/FrontendApp.hpp"
#include "frontend/PlayInput.hpp"
#include "ui/ClientApp.hpp"
#include "ui/UIChat.hpp"
#include "ui/UIPopupNew.hpp"

namespace tessera {

namespace {

// Seconds a step may last before Update fails the run; Next and a busy input both set the clock
// back to zero.
constexpr double kStepLimit = 30.0;

// Looks one level deep: what follows the first slash is compared whole with the names of the
// root's direct children, so "A/B/C" searches A for a child called "B/C". A path without a slash
// gives the root itself.
GameObject* FindPath(Scene& scene, const std::string& path) {
  const std::size_t slash = path.find('/');
  const std::string rootName = path.substr(0, slash);
  GameObject* o = scene.Find(rootName);
  if (o == nullptr || slash == std::string::npos) return o;
  const std::string child = path.substr(slash + 1);
  for (Transform* c : o->transform().children()) {
    if (c->gameObject().name() == child) return &c->gameObject();
  }
  return nullptr;
}

// The y is flipped to count from the top: in a window 720 pixels high, a rect with y 10 and height
// 30 is noted at 680. A missing or inactive widget gives JSON null.
nlohmann::json RectOf(const GameObject* o, int pixelHeight) {
  const RectTransform* rt = o != nullptr ? o->GetComponent<RectTransform>() : nullptr;
  if (rt == nullptr || !o->activeInHierarchy()) return nullptr;
  const Rect r = rt->screenRect();
  return {{"x", r.x}, {"y", static_cast<float>(pixelHeight) - r.y - r.height}, {"w", r.width}, {"h", r.height}};
}

}  // namespace

SocialPlayTest::SocialPlayTest(ClientApp& client, FrontendApp& app, std::filesystem::path artefacts, Transcript transcript)
    : client_(client), app_(app), artefacts_(std::move(artefacts)), transcript_(std::move(transcript)),
      input_(std::make_unique<PlayInput>(app)) {
  std::filesystem::create_directories(artefacts_);
}

SocialPlayTest::~SocialPlayTest() = default;

void SocialPlayTest::BeginFrame() { input_->BeginFrame(); }

void SocialPlayTest::Next(const std::string& said) {
  if (transcript_) transcript_(said);
  ++step_;
  stepTime_ = 0.0;
}

void SocialPlayTest::Fail(const std::string& why) {
  failure_ = why;
  done_ = true;
}

// Returns true as long as a notice's panel shows, even when the input was busy and no click went
// out, so Update holds the current step until the notice is gone.
bool SocialPlayTest::CloseNotice() {
  for (UIPopupNew* notice : client_.game().scene().FindObjectsOfType<UIPopupNew>()) {
    GameObject* panel = notice->panel.get();
    if (panel == nullptr || !panel->activeInHierarchy()) continue;
    if (Button* ok = panel->GetComponentInChildren<Button>(); ok != nullptr && input_->idle()) {
      input_->ClickWidget(ok->gameObject());
    }
    return true;
  }
  return false;
}

bool SocialPlayTest::ClickButton(const std::string& path) {
  GameObject* o = FindPath(client_.game().scene(), path);
  return o != nullptr && input_->ClickWidget(*o);
}

void SocialPlayTest::Moment(const std::string& name) {
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%02d_", ++moments_);
  const std::filesystem::path shot = artefacts_ / (prefix + name + ".png");
  app_.RequestScreenshot(shot);
  const int h = app_.window().pixelHeight();
  Scene& scene = client_.game().scene();
  nlohmann::json note;
  note["moment"] = name;
  note["screenshot"] = shot.string();
  for (const char* w : {"UIChat", "UIParty", "UIGuild", "UIFriends", "MiniChat"}) note[w] = RectOf(FindPath(scene, w), h);
  if (UIChat* chat = UIChat::singleton(client_.game())) {
    note["chatRow0"] = chat->rowTexts[0].get() != nullptr ? chat->rowTexts[0].get()->text : "";
    note["chatInput"] = chat->input.get() != nullptr ? chat->input.get()->text() : "";
  }
  std::ofstream(artefacts_ / (std::string(prefix) + name + ".json")) << note.dump(2);
}

void SocialPlayTest::Update(double seconds) {
  if (done_) return;
  Game::Scope scope(client_.game());
  stepTime_ += seconds;
  if (stepTime_ > kStepLimit) return Fail("step " + std::to_string(step_) + " did not finish in time");
  UIChat* chat = UIChat::singleton(client_.game());
  if (chat == nullptr) return Fail("no chat window was built");
  if (!client_.inWorld() || CloseNotice()) return;
  if (!input_->idle()) {
    // A step's wait counts from its last press: on a slow machine the presses alone outlast
    // the wait, and the window would be looked at before the press was taken.
    stepTime_ = 0.0;
    return;
  }
  InputField* field = chat->input.get();
  switch (step_) {
    case 0:
      // This step checks its click: until the button exists and the input takes the press, it
      // tries again on the next frame.
      if (ClickButton("SocialButtons/OpenChat")) Next("pressed the Chat button");
      return;
    case 1:
      if (!chat->isOpen()) return;
      ClickButton("UIChat/Input");
      Next("clicked into the chat's input");
      return;
    case 2:
      if (field == nullptr || !field->isFocused()) return;
      input_->TypeText(kLine);
      input_->PressKey(SDLK_RETURN);
      Next(std::string("typed \"") + kLine + "\" and pressed Return");
      return;
    case 3:
      if (chat->rowTexts[0].get() == nullptr || chat->rowTexts[0].get()->text != kLine) return;
      Moment("chat");
      Next("the server sent the line back into the chat");
      return;
    case 4:
      if (stepTime_ < 0.3) return;
      // Both clicks go to the input in one call. Update clears the clock while the input is busy,
      // so step 5's half second starts only once they are done.
      ClickButton("SocialButtons/OpenChat");
      ClickButton("SocialButtons/OpenParty");
      Next("opened the party window");
      return;
    case 5:
      if (stepTime_ < 0.5) return;
      Moment("party");
      ClickButton("SocialButtons/OpenParty");
      ClickButton("SocialButtons/OpenGuild");
      Next("opened the guild window");
      return;
    case 6:
      if (stepTime_ < 0.5) return;
      Moment("guild");
      ClickButton("SocialButtons/OpenGuild");
      ClickButton("SocialButtons/OpenFriends");
      Next("opened the friends window");
      return;
    case 7:
      if (stepTime_ < 0.5) return;
      Moment("friends");
      Next("social windows done");
      // failure_ is still empty here, so setting done_ makes succeeded() true.
      done_ = true;
      return;
    default:
      return;
  }
}

}  // namespace tessera
